#include "platform/store/SaveFile.h"

#include <nlohmann/json.hpp>

#include "TypedAccess.h"
#include "platform/engine/Limits.h"

namespace Platform {
namespace {

struct SaveFileTag {};
constexpr std::string_view kFront = "Save file";

// The save file holds the collection record, written whole at every save and growing with the
// collection: on larger pages a save is a few writes of the log, not one per 4 kB (a 240 kB
// record costs half). Larger still would make the file's small writes dearer for little more.
constexpr int kPageSize = 32768;

KeyValueStore& Store() { return StoreDetail::Open<SaveFileTag>("save.db", kPageSize); }

}  // namespace

int SaveFile::GetInt(std::string_view key, int defaultValue) {
    return StoreDetail::ReadInt(Store(), kFront, key, defaultValue);
}

bool SaveFile::GetBool(std::string_view key, bool defaultValue) {
    return StoreDetail::Read<bool>(Store(), kFront, key, "a bool").value_or(defaultValue);
}

float SaveFile::GetFloat(std::string_view key, float defaultValue) {
    return StoreDetail::ReadFloat(Store(), kFront, key, defaultValue);
}

std::string SaveFile::GetString(std::string_view key, std::string defaultValue) {
    return StoreDetail::ReadString(Store(), kFront, key, std::move(defaultValue));
}

DateTime SaveFile::GetDateTime(std::string_view key, DateTime defaultValue) {
    return StoreDetail::Read<DateTime>(Store(), kFront, key, "a date-time").value_or(defaultValue);
}

// Falls back to the default in three cases: no JSON record under the key, nesting over the limit,
// or text that does not parse. The last two log a warning here; a record of another type is
// reported by Read.
nlohmann::json SaveFile::GetJson(std::string_view key, nlohmann::json defaultValue) {
    const auto stored = StoreDetail::Read<KeyValueStore::Json>(Store(), kFront, key, "JSON");
    if (!stored) return defaultValue;
    // Bounded before parsing: a record nested thousands deep would overflow the stack when it is
    // read into the game's types or written back.
    if (!JsonNestingWithin(stored->text)) {
        Debug::LogWarning(fmt::format("{}: key \"{}\" holds JSON nested deeper than {} levels; using the default", kFront,
                                      key, kMaxJsonDepth));
        return defaultValue;
    }
    // With exceptions off, bad text comes back as a discarded value, which the next check turns
    // into the default.
    auto parsed = nlohmann::json::parse(stored->text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        Debug::LogWarning(fmt::format("{}: key \"{}\" holds JSON that does not parse; using the default", kFront, key));
        return defaultValue;
    }
    return parsed;
}

bool SaveFile::SetInt(std::string_view key, int value) { return Store().Set(key, std::int64_t{value}); }
bool SaveFile::SetBool(std::string_view key, bool value) { return Store().Set(key, value); }
// A float widens to double exactly, so ReadFloat's cast back returns the number that was set.
bool SaveFile::SetFloat(std::string_view key, float value) { return Store().Set(key, double{value}); }
bool SaveFile::SetString(std::string_view key, std::string value) { return Store().Set(key, std::move(value)); }
bool SaveFile::SetDateTime(std::string_view key, DateTime value) { return Store().Set(key, value); }

bool SaveFile::SetJson(std::string_view key, const nlohmann::json& value) {
    std::string text;
    try {
        // dump throws when a string in the value is not valid UTF-8. Returning before Set is what
        // keeps the old record.
        text = value.dump();
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError(fmt::format("{}: could not write key \"{}\" (the record cannot be written as JSON: {}); the "
                                    "old value is kept",
                                    kFront, key, e.what()));
        return false;
    }
    return Store().Set(key, KeyValueStore::Json{std::move(text)});
}

// The text is stored without being parsed; if it is malformed, that shows only when GetJson reads
// it and returns the default.
bool SaveFile::SetJsonText(std::string_view key, std::string text) {
    return Store().Set(key, KeyValueStore::Json{std::move(text)});
}

// Ties BeginBatch and EndBatch to a scope, so an early return still ends the batch. Both ends look
// the store up anew, so Reopen must not run while a Batch is alive.
SaveFile::Batch::Batch() { Store().BeginBatch(); }
SaveFile::Batch::~Batch() { Store().EndBatch(); }

bool SaveFile::HasKey(std::string_view key) { return Store().Has(key); }
bool SaveFile::CopyKey(std::string_view from, std::string_view to) { return Store().Copy(from, to); }
bool SaveFile::DeleteKey(std::string_view key) { return Store().Delete(key); }
std::vector<std::string> SaveFile::Keys() { return Store().Keys(); }
std::optional<KeyValueStore::Value> SaveFile::GetValue(std::string_view key) { return Store().Get(key); }
bool SaveFile::SetValue(std::string_view key, KeyValueStore::Value value) { return Store().Set(key, std::move(value)); }
void SaveFile::Reopen() { StoreDetail::Reopen<SaveFileTag>(); }

}  // namespace Platform
