#pragma once
// The host's expectations. Each says whether it held and, when not, what was found instead.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

struct Check {
    bool held = true;
    std::string found;  // what was there instead, when it did not hold
};

// The object's Text shows exactly `text`.
Check ExpectText(std::string_view object, std::string_view text);
// The object shows the image `name`: its raw image's texture (a downloaded one is named by its
// address) or its image's sprite; "none": it shows none.
Check ExpectImage(std::string_view object, std::string_view name);
// The object is active in the hierarchy (or, with `active` false, it exists and is not).
Check ExpectActive(std::string_view object, bool active);
// Some line of the engine's log contains `fragment`.
Check ExpectLog(std::string_view fragment);

// What the simulated back ends received, read in order with one cursor for events and every
// other kind of record alike: each match moves the cursor past the record it matched, so a later
// expectation only looks at what came after.
class RecordCursor {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    // An event `name`, from any back end, that has every K=V of `params` (values compared as
    // text; other parameters may be there too).
    Check Expect(std::string_view name, const Params& params) { return Expect({}, "event", name, params); }
    // The same for a record of `kind` that back end `backend` received (empty: any back end).
    Check Expect(std::string_view backend, std::string_view kind, std::string_view name, const Params& params);
    std::size_t position() const { return next_; }
    // A new engine keeps records of its own.
    void Reset() { next_ = 0; }

private:
    std::size_t next_ = 0;
};

// Exactly `count` records of `kind` and `name` with every K=V of `params` reached `backend` (empty:
// any back end) since the current run began. Moves no cursor: "sent once" is a count of 1, which
// an `expect event` cannot tell from two.
Check ExpectCount(std::string_view backend, std::string_view kind, std::string_view name,
                  const RecordCursor::Params& params, std::size_t count);

// A music source of the scene plays `clip` (at `pitch`, within kPitchTolerance, when given); an
// empty clip: no music source plays.
inline constexpr double kPitchTolerance = 0.005;
Check ExpectMusic(std::string_view clip, std::optional<double> pitch);

}  // namespace Host
