#pragma once
// The simulated SDKs' behaviour file, per engine. The host sets `file` before the first frame;
// each simulated SDK (and the services' "settings" overrides) reads its own top-level section the
// first time it is used in that engine, through an SdkSection. Without a file every SDK keeps its
// offline defaults (everything succeeds quickly).
//
// Bad input never stops a run: a file that cannot be read, is not a regular file, is longer than
// kMaxFileBytes or is not an object counts as absent (one error line naming the file);
// any value nested deeper than Platform::kMaxJsonDepth is cut away while the file is parsed and
// reported by the reader that meets it, so no deep tree is ever built, written or copied.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Device.h"
#include "platform/engine/FileRead.h"

namespace Platform::Sdk {

using Platform::FileRead;

class SdkSection;

struct SdkConfig {
    // Room for a few icons in base64 beside the settings; a longer file is refused unread.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    std::string file;

    // The file's bytes when it is a regular file within kMaxFileBytes; else the reason, naming it.
    static FileRead ReadFile(const std::string& path);

    // The current engine's configuration.
    static SdkConfig& Get();

    // The named top-level object of the file, or nullptr when there is none. A file that cannot
    // be read or parsed, or a section that is not an object, logs one error and counts as absent.
    const nlohmann::json* Section(std::string_view name);
    // The same as a typed reader whose lines start with `sdk` (such as "Firebase").
    std::optional<SdkSection> Reader(std::string_view name, std::string sdk);

private:
    void Load();
    bool loaded_ = false;
    nlohmann::json document_ = nlohmann::json::object();
};

// The file's "device" section over the simulated device (`system_memory_mb`); the host applies it
// to each engine before the game starts, so what the game reads of the device is set by then.
void ApplyDeviceSection(DeviceState& device);

// Typed, validating reads of one object of the SDK file. Every getter leaves `out` unchanged when
// the member is absent or null, and answers false only when the member was there but bad: then it
// has logged one error line, "<sdk>: <path><key> in the SDK file <what is wrong>; <outcome>", and
// `out` is unchanged. Write `ok = ok && r.Get(...)` to stop at the first bad member.
class SdkSection {
public:
    // `path` prefixes keys in the lines, such as "remote_config." for a nested object; `outcome`
    // ends them (by default "it is ignored"; a record read as a whole may say what it keeps).
    SdkSection(const nlohmann::json& object, std::string sdk, std::string path = {}, std::string outcome = {});

    const nlohmann::json& json() const { return object_; }
    const std::string& sdk() const { return sdk_; }
    const std::string& path() const { return path_; }
    // The member when present and not null; nullptr otherwise. Check TooDeep before using it whole.
    const nlohmann::json* Member(std::string_view key) const;
    bool Has(std::string_view key) const { return Member(key) != nullptr; }

    bool Bool(std::string_view key, bool& out) const;
    // A whole number from `min` to `max` (a number out of range is refused, never cut).
    template <std::integral T>
    bool Integer(std::string_view key, T& out, T min = std::numeric_limits<T>::min(),
                 T max = std::numeric_limits<T>::max()) const {
        const nlohmann::json* v = Checked(key);
        if (!v) return !Has(key);
        const auto inRange = [&](auto n) { return std::cmp_greater_equal(n, min) && std::cmp_less_equal(n, max); };
        if (v->is_number_unsigned() && inRange(v->get<std::uint64_t>())) {
            out = static_cast<T>(v->get<std::uint64_t>());
            return true;
        }
        if (v->is_number_integer() && !v->is_number_unsigned() && inRange(v->get<std::int64_t>())) {
            out = static_cast<T>(v->get<std::int64_t>());
            return true;
        }
        Reject(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    bool Number(std::string_view key, double& out) const;
    // A number of seconds; a negative one is refused.
    bool Seconds(std::string_view key, double& out) const;
    bool Text(std::string_view key, std::string& out) const;
    bool TextList(std::string_view key, std::vector<std::string>& out) const;
    // A value by its name, never by number. `parse` answers nullopt for an unknown name; `names`
    // lists the accepted ones for the line ("None, Admob, ...").
    template <class E, class Parse>
    bool Enum(std::string_view key, E& out, Parse parse, std::string_view names = {}) const {
        const nlohmann::json* v = Checked(key);
        if (!v) return !Has(key);
        const std::string choices = names.empty() ? std::string() : " (one of " + std::string(names) + ")";
        if (!v->is_string()) {
            Reject(key, "must be a name" + choices);
            return false;
        }
        if (auto value = parse(v->get<std::string>())) {
            out = *value;
            return true;
        }
        Reject(key, "has no value \"" + v->get<std::string>() + "\"" + choices);
        return false;
    }
    // A free-form value carried as text: a text as it is; an object (TextOrObject), or any value
    // (AnyJson), as compact JSON.
    enum class BlobKinds { TextOrObject, AnyJson };
    bool Blob(std::string_view key, std::string& out, BlobKinds kinds = BlobKinds::TextOrObject) const;
    // A nested object, read the same way (each member checked on its own); nullopt when absent,
    // null or not an object (then logged).
    std::optional<SdkSection> Object(std::string_view key) const;

    // Logs one line for each member whose name is not in `known`; false when there was one.
    bool RejectUnknown(std::initializer_list<std::string_view> known) const;
    // Logs the bad-value line for `key` with `problem` ("must be ...", "has no value ...").
    void Reject(std::string_view key, std::string_view problem) const;
    // The member nests deeper than the file may (it lost its deepest part while parsing).
    static bool TooDeep(const nlohmann::json& value);

private:
    // The member when present, not null and not too deep; a too-deep one is logged.
    const nlohmann::json* Checked(std::string_view key) const;

    const nlohmann::json& object_;
    std::string sdk_;
    std::string path_;
    std::string outcome_;
};

}  // namespace Platform::Sdk
