/*
 * Compares what is expected with the running engine's state: scene objects, log, recorded back-end
 * traffic and music sources. A default Check means success, so `return {}` is the passing path and
 * failures carry a text of what was found. Object checks go through FindObject and pass its error
 * on. Record checks ask the Recorder for a tally first, so the walk starts no earlier than the
 * first record of that name or is skipped. RecordCursor::Expect moves its cursor on a match, while
 * ExpectCount reads the same records without one.
 */
#include "host/Expect.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "host/Lookup.h"
#include "host/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"

namespace Host {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Quotes a value that is empty or holds a blank or a quote, so its limits stay visible among the
// other parameters: level=3, but title="a b".
std::string ParamText(const std::string& value) {
    return value.empty() || value.find_first_of(" \t\"") != std::string::npos ? Quoted(value) : value;
}

std::string EventText(const Platform::Sdk::BackendRecord& record) {
    std::string text = record.name;
    for (const auto& [key, value] : record.params) text += " " + key + "=" + ParamText(Platform::Sdk::ToText(value));
    return text + " (" + record.backend + ")";
}

// An empty `wanted` matches any record. For a key that occurs twice in the record, the first
// occurrence decides.
bool HasParams(const Platform::Sdk::BackendRecord& record, const RecordCursor::Params& wanted) {
    for (const auto& [key, value] : wanted) {
        const auto it = std::find_if(record.params.begin(), record.params.end(),
                                     [&](const auto& param) { return param.first == key; });
        if (it == record.params.end() || Platform::Sdk::ToText(it->second) != value) return false;
    }
    return true;
}

}  // namespace

Check ExpectText(std::string_view object, std::string_view text) {
    const Lookup found = FindObject(object);
    if (!found) return {false, found.error};
    // The object must carry the Text itself; its children are not searched.
    const auto label = found.object->GetComponent<Platform::Text>();
    if (!label) return {false, PathOf(*found.object) + " has no Text"};
    if (label->text != text) return {false, "the text is " + Quoted(label->text)};
    return {};
}

Check ExpectImage(std::string_view object, std::string_view name) {
    const Lookup found = FindObject(object);
    if (!found) return {false, found.error};
    std::string shown;
    // A raw image takes precedence over an image on the same object, and a texture object's name
    // over the texture text.
    if (const auto raw = found.object->GetComponent<Platform::RawImage>()) {
        shown = raw->textureObject ? raw->textureObject->name() : raw->texture;
    } else if (const auto image = found.object->GetComponent<Platform::Image>()) {
        shown = image->sprite;
    } else {
        return {false, PathOf(*found.object) + " has no image"};
    }
    // "none" is turned into the empty string, which is how an object without a picture appears in
    // `shown`.
    if (shown == (name == "none" ? std::string_view() : name)) return {};
    return {false, shown.empty() ? std::string("it shows none") : "it shows " + Quoted(shown)};
}

Check ExpectActive(std::string_view object, bool active) {
    const Lookup found = FindObject(object);
    if (!found) return {false, found.error};
    const Platform::GameObject& target = *found.object;
    if (target.activeInHierarchy() == active) return {};
    if (!active) return {false, PathOf(target) + " is active"};
    std::string why = PathOf(target) + " is inactive";
    // The object's own switch is on, so an ancestor must be off. The walk goes upwards and names
    // the nearest one, which is where to look first.
    if (target.activeSelf()) {
        for (auto parent = target.parent(); parent; parent = parent->parent()) {
            if (!parent->activeSelf()) return {false, why + " because " + PathOf(*parent) + " is"};
        }
    }
    return {false, why};
}

Check ExpectLog(std::string_view fragment) {
    const Platform::Logger& log = Platform::Engine::Current().log();
    if (log.Contains(fragment)) return {};
    // Has to precede back(), which must not be called on an empty container.
    if (log.Lines().empty()) return {false, "the log is empty"};
    const Platform::LogLine& last = log.Lines().back();
    return {false, "no line of " + std::to_string(log.Total()) + " contains it; the last is [" +
                       Platform::ToString(last.level) + "] " + last.text};
}

Check RecordCursor::Expect(std::string_view backend, std::string_view kind, std::string_view name,
                           const Params& params) {
    const auto& recorder = Platform::Sdk::Recorder::Get();
    // Clamps a cursor that lies past the end, as it would if the recorder held fewer records than
    // before. The member itself is left alone until something matches.
    const std::size_t start = std::min(next_, recorder.Total());
    auto sameKind = [&](const Platform::Sdk::BackendRecord& r) {
        return r.kind == kind && (backend.empty() || r.backend == backend);
    };
    // Only the records after the cursor are walked, and only from the first of this name on.
    const Platform::Sdk::Recorder::Tally tally = recorder.Count(backend, kind, name);
    // Keeps copies of records with the right name but other parameters, for the failure text.
    std::vector<Platform::Sdk::BackendRecord> sameName;
    constexpr std::size_t kShown = 3;
    std::size_t sameNames = 0;
    bool matched = false;
    if (tally.count > 0) {
        recorder.ForEach(std::max(start, tally.first), [&](std::size_t i, const Platform::Sdk::BackendRecord& record) {
            if (!sameKind(record) || record.name != name) return true;
            if (HasParams(record, params)) {
                // With a match at index 6 the cursor becomes 7, so the same record cannot satisfy
                // two expectations. Without a match the cursor stays put, and a later expectation
                // sees the same records again.
                next_ = i + 1;
                matched = true;
                return false;
            }
            // Counts each near miss but stores the first three; five of them print as three and
            // "and 2 more".
            if (sameNames++ < kShown) sameName.push_back(record);
            return true;
        });
    }
    if (matched) return {};
    // Right name, wrong parameters: showing what did arrive is more useful than the list of other
    // names built further down.
    if (sameNames > 0) {
        std::string found = "received ";
        for (std::size_t i = 0; i < sameName.size(); ++i) found += (i ? "; " : "") + EventText(sameName[i]);
        if (sameNames > kShown) found += "; and " + std::to_string(sameNames - kShown) + " more";
        return {false, found};
    }
    // expect event says "event", expect record names what it looked for in full.
    const bool anyEvent = backend.empty() && kind == "event";
    const std::string what = std::string(kind) + " " + std::string(name) +
                             (backend.empty() ? "" : " at " + std::string(backend));
    const std::string plural = anyEvent ? "events" : std::string(kind) + " records" +
                                                          (backend.empty() ? "" : " at " + std::string(backend));
    // The tally covers the records before the cursor too. A first index below `start` shows that
    // the record exists but was already passed, which points to expectations written in the wrong
    // order.
    const bool earlier = tally.count > 0 && tally.first < start;
    std::string found = "no " + what;
    found += start > 0 ? std::string(" after the last matched ") + (anyEvent ? "event" : "record") : " received";
    if (earlier) found += " (it came before that one)";
    // The last few names of this kind since the cursor.
    constexpr std::size_t kLast = 8;
    // Second walk, this time ignoring the name: it gathers what arrived instead. The deque drops
    // its oldest entry beyond eight, and `sinceCount` keeps the full number so the text can show
    // that some were left out.
    std::deque<std::string> since;
    std::size_t sinceCount = 0;
    recorder.ForEach(start, [&](std::size_t, const Platform::Sdk::BackendRecord& record) {
        if (!sameKind(record)) return true;
        ++sinceCount;
        since.push_back(record.name);
        if (since.size() > kLast) since.pop_front();
        return true;
    });
    if (since.empty()) return {false, found + "; no " + plural + " since"};
    found += "; " + plural + " since: ";
    if (sinceCount > kLast) found += "..., ";
    for (std::size_t i = 0; i < since.size(); ++i) found += (i > 0 ? ", " : "") + since[i];
    return {false, found};
}

Check ExpectCount(std::string_view backend, std::string_view kind, std::string_view name,
                  const RecordCursor::Params& params, std::size_t count) {
    const auto& recorder = Platform::Sdk::Recorder::Get();
    const Platform::Sdk::Recorder::Tally tally = recorder.Count(backend, kind, name);
    constexpr std::size_t kShown = 3;
    std::vector<Platform::Sdk::BackendRecord> shown;
    std::size_t matched = 0;
    if (tally.count > 0) {
        recorder.ForEach(tally.first, [&](std::size_t, const Platform::Sdk::BackendRecord& record) {
            if (record.kind != kind || record.name != name || (!backend.empty() && record.backend != backend)) return true;
            if (!HasParams(record, params)) return true;
            // The increment happens for each match, while just the first three are copied for the
            // message.
            if (matched++ < kShown) shown.push_back(record);
            // Without parameters the tally is the count; the walk only fetches the first few.
            return !(params.empty() && matched == kShown);
        });
        // Replaces the shortened walk's number with the true one: for ten records the walk stops
        // at 3, this sets 10, and the message ends in "and 7 more". With parameters the walk runs
        // to the end, since the tally knows nothing of them.
        if (params.empty()) matched = tally.count;
    }
    if (matched == count) return {};
    std::string found = std::to_string(matched) + " received";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        found += (i ? "; " : ": ") + EventText(shown[i]) + " at " + std::to_string(shown[i].t) + " s";
    }
    if (matched > kShown) found += "; and " + std::to_string(matched - kShown) + " more";
    return {false, found};
}

Check ExpectMusic(std::string_view clip, std::optional<double> pitch) {
    const auto sources = MusicSources();
    // The tolerance is needed because the source's pitch is a float: 1.2f widened to double is not
    // equal to 1.2. With 0.005, 1.197 passes for 1.2 and 1.21 does not.
    const auto plays = [&](const Platform::AudioSource& s) {
        return s.isPlaying() && s.clip.name == clip &&
               (!pitch || std::abs(static_cast<double>(s.pitch) - *pitch) <= kPitchTolerance);
    };
    // Handled before the test for missing sources, so a scene without music satisfies "none". The
    // pitch plays no part here.
    if (clip.empty()) {
        for (const auto& source : sources) {
            if (source->isPlaying()) return {false, MusicText(*source)};
        }
        return {};
    }
    if (sources.empty()) return {false, "no music source in the scene"};
    for (const auto& source : sources) {
        if (plays(*source)) return {};
    }
    std::string found;
    // Lists each source, playing or not, so a wrong pitch or a stopped clip can be told apart.
    for (const auto& source : sources) found += (found.empty() ? "" : "; ") + MusicText(*source);
    return {false, found};
}

}  // namespace Host
