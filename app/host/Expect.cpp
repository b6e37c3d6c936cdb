#include "host/Expect.h"

#include <algorithm>
#include <cmath>

#include "host/Lookup.h"
#include "host/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/ui/UI.h"

namespace Host {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ParamText(const std::string& value) {
    return value.empty() || value.find_first_of(" \t\"") != std::string::npos ? Quoted(value) : value;
}

std::string EventText(const Platform::Sdk::BackendRecord& record) {
    std::string text = record.name;
    for (const auto& [key, value] : record.params) text += " " + key + "=" + ParamText(Platform::Sdk::ToText(value));
    return text + " (" + record.backend + ")";
}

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
    const auto label = found.object->GetComponent<Platform::Text>();
    if (!label) return {false, PathOf(*found.object) + " has no Text"};
    if (label->text != text) return {false, "the text is " + Quoted(label->text)};
    return {};
}

Check ExpectActive(std::string_view object, bool active) {
    const Lookup found = FindObject(object);
    if (!found) return {false, found.error};
    const Platform::GameObject& target = *found.object;
    if (target.activeInHierarchy() == active) return {};
    if (!active) return {false, PathOf(target) + " is active"};
    std::string why = PathOf(target) + " is inactive";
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
    if (log.Lines().empty()) return {false, "the log is empty"};
    const Platform::LogLine& last = log.Lines().back();
    return {false, "no line of " + std::to_string(log.Lines().size()) + " contains it; the last is [" +
                       Platform::ToString(last.level) + "] " + last.text};
}

Check RecordCursor::Expect(std::string_view backend, std::string_view kind, std::string_view name,
                           const Params& params) {
    const auto& records = Platform::Sdk::Recorder::Get().Records();
    const std::size_t start = std::min(next_, records.size());
    auto sameKind = [&](const Platform::Sdk::BackendRecord& r) {
        return r.kind == kind && (backend.empty() || r.backend == backend);
    };
    std::vector<const Platform::Sdk::BackendRecord*> sameName;
    for (std::size_t i = start; i < records.size(); ++i) {
        const auto& record = records[i];
        if (!sameKind(record) || record.name != name) continue;
        if (HasParams(record, params)) {
            next_ = i + 1;
            return {};
        }
        sameName.push_back(&record);
    }
    if (!sameName.empty()) {
        std::string found = "received ";
        constexpr std::size_t kShown = 3;
        for (std::size_t i = 0; i < sameName.size() && i < kShown; ++i) found += (i ? "; " : "") + EventText(*sameName[i]);
        if (sameName.size() > kShown) found += "; and " + std::to_string(sameName.size() - kShown) + " more";
        return {false, found};
    }
    // expect event says "event", expect record names what it looked for in full.
    const bool anyEvent = backend.empty() && kind == "event";
    const std::string what = std::string(kind) + " " + std::string(name) +
                             (backend.empty() ? "" : " at " + std::string(backend));
    const std::string plural = anyEvent ? "events" : std::string(kind) + " records" +
                                                          (backend.empty() ? "" : " at " + std::string(backend));
    const bool earlier = std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(start),
                                     [&](const auto& r) { return sameKind(r) && r.name == name; });
    std::string found = "no " + what;
    found += start > 0 ? std::string(" after the last matched ") + (anyEvent ? "event" : "record") : " received";
    if (earlier) found += " (it came before that one)";
    std::vector<std::string> since;
    for (std::size_t i = start; i < records.size(); ++i) {
        if (sameKind(records[i])) since.push_back(records[i].name);
    }
    if (since.empty()) return {false, found + "; no " + plural + " since"};
    found += "; " + plural + " since: ";
    constexpr std::size_t kLast = 8;
    const std::size_t from = since.size() > kLast ? since.size() - kLast : 0;
    if (from > 0) found += "..., ";
    for (std::size_t i = from; i < since.size(); ++i) found += (i > from ? ", " : "") + since[i];
    return {false, found};
}

Check ExpectCount(std::string_view backend, std::string_view kind, std::string_view name,
                  const RecordCursor::Params& params, std::size_t count) {
    std::vector<const Platform::Sdk::BackendRecord*> matched;
    for (const auto& record : Platform::Sdk::Recorder::Get().Records()) {
        if (record.kind != kind || record.name != name || (!backend.empty() && record.backend != backend)) continue;
        if (HasParams(record, params)) matched.push_back(&record);
    }
    if (matched.size() == count) return {};
    std::string found = std::to_string(matched.size()) + " received";
    constexpr std::size_t kShown = 3;
    for (std::size_t i = 0; i < matched.size() && i < kShown; ++i) {
        found += (i ? "; " : ": ") + EventText(*matched[i]) + " at " + std::to_string(matched[i]->t) + " s";
    }
    if (matched.size() > kShown) found += "; and " + std::to_string(matched.size() - kShown) + " more";
    return {false, found};
}

Check ExpectMusic(std::string_view clip, std::optional<double> pitch) {
    const auto sources = MusicSources();
    const auto plays = [&](const Platform::AudioSource& s) {
        return s.isPlaying() && s.clip.name == clip &&
               (!pitch || std::abs(static_cast<double>(s.pitch) - *pitch) <= kPitchTolerance);
    };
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
    for (const auto& source : sources) found += (found.empty() ? "" : "; ") + MusicText(*source);
    return {false, found};
}

}  // namespace Host
