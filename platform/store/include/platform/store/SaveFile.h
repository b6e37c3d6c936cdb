#pragma once
// The typed save file: ints, truth values, floats, texts, date-times and JSON records under text
// keys, in "save.db" in the current engine's persistent data folder (in memory when there is
// none), opened on first use. Each setter commits at once (see KeyValueStore for what survives a
// crash). A getter returns its default when the key is absent, and also, with one warning line,
// when the key holds another type: a bool is never read as an int.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/DateTime.h"
#include "platform/store/KeyValueStore.h"

namespace Platform {

class SaveFile {
public:
    // While one lives, the save file's writes land together or not at all: a kill cannot keep one
    // of them without the others.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    static int GetInt(std::string_view key, int defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string defaultValue);
    // Exact to the tick, with the kind it was stored with.
    static DateTime GetDateTime(std::string_view key, DateTime defaultValue);
    // Stored JSON that does not parse, or nests deeper than kMaxJsonDepth (Limits.h), counts as
    // a damaged value.
    static nlohmann::json GetJson(std::string_view key, nlohmann::json defaultValue);

    // Each returns true once the value is in the file. When the file fails (full disk, I/O error,
    // read-only) the value is still what reads return for the rest of the run, the call returns
    // false, and the store says so once. A refused value (NaN, one error line) keeps the old one.
    static bool SetInt(std::string_view key, int value);
    static bool SetBool(std::string_view key, bool value);
    static bool SetFloat(std::string_view key, float value);  // NaN is refused
    static bool SetString(std::string_view key, std::string value);
    static bool SetDateTime(std::string_view key, DateTime value);
    static bool SetJson(std::string_view key, const nlohmann::json& value);  // invalid UTF-8 is refused
    // Stores text the caller has already written as JSON, as a JSON value, without parsing it.
    static bool SetJsonText(std::string_view key, std::string text);

    static bool HasKey(std::string_view key);
    // Puts under `to` whatever `from` holds, exactly as stored (text not parsed again, a damaged
    // value too): the way to keep a value that cannot be read before it is overwritten.
    static bool CopyKey(std::string_view from, std::string_view to);
    static bool DeleteKey(std::string_view key);
    static std::vector<std::string> Keys();  // sorted

    // Any stored value with its type, for tools that list and edit keys whatever they hold;
    // nullopt when absent. SetValue refuses what KeyValueStore::Set refuses.
    static std::optional<KeyValueStore::Value> GetValue(std::string_view key);
    static bool SetValue(std::string_view key, KeyValueStore::Value value);

    // Closes the current engine's file; the next call opens it again from disk.
    static void Reopen();
};

}  // namespace Platform
