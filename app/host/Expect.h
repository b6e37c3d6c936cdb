#pragma once
// The host's expectations. Each says whether it held and, when not, what was found instead.

#include <cstddef>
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
// The object is active in the hierarchy (or, with `active` false, it exists and is not).
Check ExpectActive(std::string_view object, bool active);
// Some line of the engine's log contains `fragment`.
Check ExpectLog(std::string_view fragment);

// Events the simulated back ends received, read in order: each match moves the cursor past the
// event it matched, so a later expectation only looks at what came after.
class EventCursor {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    // An event `name` that has every K=V of `params` (values compared as text; other parameters
    // may be there too).
    Check Expect(std::string_view name, const Params& params);
    std::size_t position() const { return next_; }

private:
    std::size_t next_ = 0;
};

}  // namespace Host
