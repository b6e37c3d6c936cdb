#pragma once
// What the store's open and its writes share: the table's statements, the type tags as they stand
// in the file, and how SQLite's result codes are read.

#include <sqlite3.h>

#include <string_view>

#include "platform/engine/DateTime.h"
#include "platform/store/KeyValueStore.h"

namespace Platform::StoreSql {

// One table; `value` has no declared type, so SQLite keeps each value's own storage class.
inline constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
inline constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
inline constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
inline constexpr const char* kDeleteAll = "DELETE FROM kv";
inline constexpr const char* kCopy =
    "INSERT INTO kv (key, type, value) SELECT ?2, type, value FROM kv WHERE key = ?1 "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
inline constexpr const char* kRow = "SELECT type, value FROM kv WHERE key = ?1";

// How long a write waits for another connection's lock before the store keeps its changes in
// memory and retries later; and how long the close waits for it to write what still waits.
inline constexpr int kBusyTimeoutMs = 1000;
inline constexpr int kCloseWaitMs = 3000;

// Type tags as they stand in the file.
inline constexpr std::string_view kTagInt = "int";
inline constexpr std::string_view kTagBool = "bool";
inline constexpr std::string_view kTagFloat = "float";
inline constexpr std::string_view kTagString = "string";
inline constexpr std::string_view kTagDateTime = "datetime";
inline constexpr std::string_view kTagDateTimeLocal = "datetime.local";
inline constexpr std::string_view kTagDateTimeUtc = "datetime.utc";
inline constexpr std::string_view kTagJson = "json";

// Another connection (another program) holds a lock the statement needed.
inline bool IsLockCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

inline bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

inline std::string_view ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))};
}

// Turns one row of the file back into a value; a row that makes no sense becomes Damaged.
KeyValueStore::Value Decode(std::string_view tag, sqlite3_stmt* s, int column);

// Binds key, type tag and value to the upsert statement; the value must outlive the step.
void BindUpsert(sqlite3_stmt* upsert, std::string_view key, const KeyValueStore::Value& value);

}  // namespace Platform::StoreSql
