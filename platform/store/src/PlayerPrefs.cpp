/*
 * Offers int, float and string preferences as static calls that pass straight to one KeyValueStore
 * on prefs.db, apart from the save file's store.
 */
#include "platform/store/PlayerPrefs.h"

#include "TypedAccess.h"

namespace Platform {
namespace {

// Open and Reopen must be given the same tag to mean the same store.
struct PlayerPrefsTag {};
constexpr std::string_view kFront = "Preferences";

KeyValueStore& Store() { return StoreDetail::Open<PlayerPrefsTag>("prefs.db"); }

}  // namespace

PlayerPrefs::Batch::Batch() { Store().BeginBatch(); }
// A destructor cannot return EndBatch's result, so a failed commit shows only in the store's own
// report.
PlayerPrefs::Batch::~Batch() { Store().EndBatch(); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return StoreDetail::ReadInt(Store(), kFront, key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return StoreDetail::ReadFloat(Store(), kFront, key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string defaultValue) {
    return StoreDetail::ReadString(Store(), kFront, key, std::move(defaultValue));
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Store().Set(key, std::int64_t{value}); }
// Widening to double is exact; NaN is refused by Set, which returns false.
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Store().Set(key, double{value}); }
bool PlayerPrefs::SetString(std::string_view key, std::string value) { return Store().Set(key, std::move(value)); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store().Has(key); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return Store().Delete(key); }
bool PlayerPrefs::DeleteAll() { return Store().DeleteAll(); }
void PlayerPrefs::Reopen() { StoreDetail::Reopen<PlayerPrefsTag>(); }

}  // namespace Platform
