/*
 * Loads one JSON file for the simulated SDKs and hands out typed readers over its top-level
 * sections. Section parses the file on the first request, Reader wraps the section in an
 * SdkSection, and that object's readers copy a member into the caller's variable. A value of the
 * wrong type is logged and refused, and the variable keeps what it held, so callers fill in
 * defaults first. Files that nest too deep go through ParseCutting, whose marker TooDeep
 * recognises later.
 */
#include "platform/sdk/SdkConfig.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Limits.h"

namespace Platform::Sdk {

namespace {

// Stands where a container lost its too-deep part: a binary value, which no JSON text can hold.
nlohmann::json CutMarker() { return nlohmann::json::binary({}); }

// Parses a file that nests too deep, keeping every container down to kMaxJsonDepth levels. A
// container on the last kept level that had a deeper child is replaced by the marker, so the
// reader of that value can refuse it whole instead of taking a cut copy.
nlohmann::json ParseCutting(const std::string& text) {
    using Event = nlohmann::json::parse_event_t;
    const int lastLevel = kMaxJsonDepth - 1;  // the callback counts the top object as depth 0
    bool cut = false;
    const auto callback = [&](int depth, Event event, nlohmann::json& parsed) {
        const bool start = event == Event::object_start || event == Event::array_start;
        const bool end = event == Event::object_end || event == Event::array_end;
        // With a limit of 3, lastLevel is 2, so [[[[1]]]] is refused at its fourth bracket (depth
        // 3). Returning false drops that container, and cut remembers the loss until the parent at
        // depth 2 ends and becomes the marker.
        if (start && depth > lastLevel) {
            cut = true;
            return false;
        }
        if (start && depth == lastLevel) cut = false;
        if (end && depth == lastLevel && cut) {
            parsed = CutMarker();
            cut = false;
        }
        return true;
    };
    return nlohmann::json::parse(text, callback, /*allow_exceptions=*/false);
}

}  // namespace

SdkConfig& SdkConfig::Get() { return Engine::Current().Static<SdkConfig>(); }

FileRead SdkConfig::ReadFile(const std::string& path) { return ReadSmallFile(path, kMaxFileBytes); }

// loaded_ is set first, so a missing or broken file is read and logged once, not at every Section
// call. document_ is replaced only after the whole text has parsed to an object.
void SdkConfig::Load() {
    loaded_ = true;
    if (file.empty()) return;
    FileRead read = ReadFile(file);
    if (!read) {
        Debug::LogError("SdkConfig: cannot read the SDK file: " + read.problem +
                        "; the simulated SDKs keep their defaults");
        return;
    }
    const std::string text = std::move(read.bytes);
    // Nesting is bounded before any tree is built: parsing, copying or writing a deep tree back
    // would recurse once per level.
    auto parsed = JsonNestingWithin(text) ? nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false)
                                          : ParseCutting(text);
    // With exceptions off, a syntax error arrives as a discarded value and has to be tested for
    // here.
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogError("SdkConfig: " + file + " is not a JSON object; the simulated SDKs keep their defaults");
        return;
    }
    document_ = std::move(parsed);
}

// The pointer leads into document_, so it holds only until that is replaced. A missing or null
// section gives null silently; one of another type gives null with an error line.
const nlohmann::json* SdkConfig::Section(std::string_view name) {
    if (!loaded_) Load();
    const auto it = document_.find(name);
    if (it == document_.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
        Debug::LogError("SdkConfig: section \"" + std::string(name) + "\" must be an object; it is ignored");
        return nullptr;
    }
    return &*it;
}

std::optional<SdkSection> SdkConfig::Reader(std::string_view name, std::string sdk) {
    const nlohmann::json* section = Section(name);
    if (!section) return std::nullopt;
    return SdkSection(*section, std::move(sdk));
}

void ApplyDeviceSection(DeviceState& device) {
    const auto section = SdkConfig::Get().Reader("device", "Device");
    if (!section) return;
    section->Integer("system_memory_mb", device.systemMemoryMB, 1, std::numeric_limits<int>::max());
}

// --- SdkSection ---------------------------------------------------------------------------------

SdkSection::SdkSection(const nlohmann::json& object, std::string sdk, std::string path, std::string outcome)
    : object_(object), sdk_(std::move(sdk)), path_(std::move(path)), outcome_(outcome.empty() ? "it is ignored" : std::move(outcome)) {}

const nlohmann::json* SdkSection::Member(std::string_view key) const {
    if (!object_.is_object()) return nullptr;
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) return nullptr;
    return &*it;
}

// Looks for the marker at any depth, so a value read whole is refused even when the cut lies
// several levels inside it.
bool SdkSection::TooDeep(const nlohmann::json& value) {
    // The tree holds at most kMaxJsonDepth levels, so this walk is shallow.
    if (value.is_binary()) return true;
    if (!value.is_structured()) return false;
    for (const auto& child : value) {
        if (TooDeep(child)) return true;
    }
    return false;
}

// Null means either absent or refused. The readers tell the two apart with Has: an absent key
// returns true and leaves out untouched, a refused one returns false.
const nlohmann::json* SdkSection::Checked(std::string_view key) const {
    const nlohmann::json* v = Member(key);
    if (v && TooDeep(*v)) {
        Reject(key, "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return nullptr;
    }
    return v;
}

void SdkSection::Reject(std::string_view key, std::string_view problem) const {
    Debug::LogError(sdk_ + ": " + path_ + std::string(key) + " in the SDK file " + std::string(problem) + "; " + outcome_);
}

bool SdkSection::Bool(std::string_view key, bool& out) const {
    const nlohmann::json* v = Checked(key);
    if (!v) return !Has(key);
    if (!v->is_boolean()) {
        Reject(key, "must be true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool SdkSection::Number(std::string_view key, double& out) const {
    const nlohmann::json* v = Checked(key);
    if (!v) return !Has(key);
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Reject(key, "must be a number");
        return false;
    }
    out = v->get<double>();
    return true;
}

// Reads into a copy, so -1 in the file is refused and a default of 2.5 stays. With the key absent
// the default itself runs through the range check, so callers must pass one that is not negative.
bool SdkSection::Seconds(std::string_view key, double& out) const {
    double seconds = out;
    if (!Number(key, seconds)) return false;
    if (seconds < 0.0) {
        Reject(key, "must be a number of seconds from 0");
        return false;
    }
    out = seconds;
    return true;
}

bool SdkSection::Text(std::string_view key, std::string& out) const {
    const nlohmann::json* v = Checked(key);
    if (!v) return !Has(key);
    if (!v->is_string()) {
        Reject(key, "must be a text");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool SdkSection::TextList(std::string_view key, std::vector<std::string>& out) const {
    const nlohmann::json* v = Checked(key);
    if (!v) return !Has(key);
    bool ok = v->is_array();
    if (ok) {
        // One item of another type refuses the whole list; an empty array passes and empties out.
        for (const auto& item : *v) ok = ok && item.is_string();
    }
    if (!ok) {
        Reject(key, "must be an array of texts");
        return false;
    }
    out = v->get<std::vector<std::string>>();
    return true;
}

// Text is handed over as it stands, without quotes; other values become compact JSON, so { "a" : 1
// } gives {"a":1}. With TextOrObject, numbers, booleans and arrays are refused instead.
bool SdkSection::Blob(std::string_view key, std::string& out, BlobKinds kinds) const {
    const nlohmann::json* v = Checked(key);
    if (!v) return !Has(key);
    if (v->is_string()) {
        out = v->get<std::string>();
        return true;
    }
    if (kinds == BlobKinds::TextOrObject && !v->is_object()) {
        Reject(key, "must be a text or an object");
        return false;
    }
    out = v->dump();
    return true;
}

std::optional<SdkSection> SdkSection::Object(std::string_view key) const {
    // Not checked whole: its own readers refuse a too-deep member and keep the rest.
    const nlohmann::json* v = Member(key);
    if (!v) return std::nullopt;
    if (!v->is_object()) {
        Reject(key, "must be an object");
        return std::nullopt;
    }
    // Extends the path for log lines: a bad code inside update_error is reported with a path
    // ending in update_error.code.
    return SdkSection(*v, sdk_, path_ + std::string(key) + ".", outcome_);
}

// Goes through every member and logs each unknown one rather than stopping at the first. A null
// member counts here, although the readers treat it as absent.
bool SdkSection::RejectUnknown(std::initializer_list<std::string_view> known) const {
    bool ok = true;
    if (!object_.is_object()) return ok;
    for (const auto& [key, value] : object_.items()) {
        bool found = false;
        for (const auto k : known) found = found || k == key;
        if (!found) {
            Debug::LogError(sdk_ + ": " + path_ + key + " in the SDK file is not a known field; " + outcome_);
            ok = false;
        }
    }
    return ok;
}

}  // namespace Platform::Sdk
