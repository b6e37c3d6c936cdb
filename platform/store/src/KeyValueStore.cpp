#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"

namespace Platform {
namespace {

// One table; `value` has no declared type, so SQLite keeps each value's own storage class.
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";
constexpr const char* kCopy =
    "INSERT INTO kv (key, type, value) SELECT ?2, type, value FROM kv WHERE key = ?1 "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr int kBusyTimeoutMs = 1000;

// Type tags as they stand in the file.
constexpr std::string_view kTagInt = "int";
constexpr std::string_view kTagBool = "bool";
constexpr std::string_view kTagFloat = "float";
constexpr std::string_view kTagString = "string";
constexpr std::string_view kTagDateTime = "datetime";
constexpr std::string_view kTagDateTimeLocal = "datetime.local";
constexpr std::string_view kTagDateTimeUtc = "datetime.utc";
constexpr std::string_view kTagJson = "json";

std::string_view DateTimeTag(DateTime::Kind kind) {
    switch (kind) {
        case DateTime::Kind::Local: return kTagDateTimeLocal;
        case DateTime::Kind::Utc: return kTagDateTimeUtc;
        case DateTime::Kind::Unspecified: break;
    }
    return kTagDateTime;
}

const char* StorageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))};
}

// Turns one row of the file back into a value; a row that makes no sense becomes Damaged.
KeyValueStore::Value Decode(std::string_view tag, sqlite3_stmt* s, int column) {
    const int storage = sqlite3_column_type(s, column);
    auto damaged = [&](std::string_view detail = {}) -> KeyValueStore::Value {
        return KeyValueStore::Damaged{fmt::format("type tag \"{}\" over a {} value{}", tag, StorageName(storage), detail)};
    };
    if (tag == kTagInt) {
        if (storage != SQLITE_INTEGER) return damaged();
        return std::int64_t{sqlite3_column_int64(s, column)};
    }
    if (tag == kTagBool) {
        if (storage != SQLITE_INTEGER) return damaged();
        const auto v = sqlite3_column_int64(s, column);
        if (v != 0 && v != 1) return damaged(fmt::format(" {}", v));
        return v == 1;
    }
    if (tag == kTagFloat) {
        if (storage != SQLITE_FLOAT) return damaged();
        return sqlite3_column_double(s, column);
    }
    if (tag == kTagString) {
        if (storage != SQLITE_TEXT) return damaged();
        return std::string(ColumnText(s, column));
    }
    if (tag == kTagDateTime || tag == kTagDateTimeLocal || tag == kTagDateTimeUtc) {
        if (storage != SQLITE_INTEGER) return damaged();
        const auto ticks = sqlite3_column_int64(s, column);
        if (ticks < 0 || ticks > DateTime::MaxValue().Ticks()) return damaged(fmt::format(" {} outside the calendar", ticks));
        const auto kind = tag == kTagDateTimeLocal ? DateTime::Kind::Local
                          : tag == kTagDateTimeUtc ? DateTime::Kind::Utc
                                                   : DateTime::Kind::Unspecified;
        return DateTime(ticks, kind);
    }
    if (tag == kTagJson) {
        if (storage != SQLITE_TEXT) return damaged();
        return KeyValueStore::Json{std::string(ColumnText(s, column))};
    }
    return KeyValueStore::Damaged{fmt::format("unknown type tag \"{}\"", tag)};
}

// True for a missing or empty file (a new store) and for one that starts like a database.
bool HasDatabaseHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // missing, or unreadable: opening it will tell
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof header && std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16);
}

// Opening failed in a way a read-only disk gives (not a lock held by another program, not
// damage); such a file can be read as it stands unless a write-ahead log lies beside it.
bool ReadableWithoutWriting(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_IOERR;
}

// "file:" URI of a path, read-only and immutable; characters URIs reserve are escaped.
std::string ImmutableUri(const std::string& file) {
    std::string uri = "file:";
    for (const unsigned char c : file) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += fmt::format("%{:02X}", c);
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?mode=ro&immutable=1";
}

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// First free "<file>.damaged-<n>" (the name and its WAL companion both unused).
std::filesystem::path AsideName(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".damaged-" + std::to_string(n);
        std::filesystem::path wal = candidate;
        wal += "-wal";
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !std::filesystem::exists(wal, ec)) return candidate;
    }
}

// Moves the file and its WAL aside together (a stale WAL must never be replayed into the new
// file); the shared-memory index is only a cache of the WAL and is removed.
bool MoveAside(const std::string& file, std::string& aside, std::string& why) {
    const std::filesystem::path from(file);
    const auto to = AsideName(from);
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* companion : {"-wal", "-journal"}) {
        std::filesystem::path f = from, t = to;
        f += companion;
        t += companion;
        if (std::filesystem::exists(f, ec)) std::filesystem::rename(f, t, ec);
    }
    std::filesystem::path shm = from;
    shm += "-shm";
    std::filesystem::remove(shm, ec);
    aside = to.string();
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (path_.empty()) {
        mode_ = Mode::Memory;
        return;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    std::string why;
    const OpenResult first = TryOpen(path_, why);
    if (first == OpenResult::Ok) {
        return;
    }
    if (first == OpenResult::Unwritable) {
        KeepInMemory(fmt::format("Store file {} can be read but not written ({}); its values are kept in memory for "
                                 "this run",
                                 path_, why));
        return;
    }
    if (first == OpenResult::Failed && ReadableWithoutWriting(openCode_) &&
        !std::filesystem::exists(path_ + "-wal", ec)) {
        // A read-only disk: a store in WAL mode cannot be opened there the usual way, yet what
        // it holds can still be read when no log of later writes lies beside it.
        std::string readWhy;
        if (TryOpen(path_, readWhy, /*readOnly=*/true) == OpenResult::Unwritable) {
            KeepInMemory(fmt::format("Store file {} can be read but not written ({}); its values are kept in memory "
                                     "for this run",
                                     path_, why));
            return;
        }
    }
    if (first == OpenResult::Failed) {
        KeepInMemory(fmt::format("Store file {} cannot be opened ({}); its values are kept in memory for this run", path_,
                                 why));
        return;
    }
    std::string aside, moveWhy;
    if (!MoveAside(path_, aside, moveWhy)) {
        KeepInMemory(fmt::format(
            "Store file {} cannot be read ({}) and could not be moved aside ({}); its values are kept in memory for "
            "this run",
            path_, why, moveWhy));
        return;
    }
    std::string freshWhy;
    if (TryOpen(path_, freshWhy) == OpenResult::Ok) {
        Debug::LogError(fmt::format("Store file {} cannot be read ({}); moved it aside to {} and started an empty store",
                                    path_, why, aside));
        return;
    }
    mirror_.clear();
    KeepInMemory(fmt::format(
        "Store file {} cannot be read ({}); moved it aside to {}, but a new file could not be made ({}); values are "
        "kept in memory for this run",
        path_, why, aside, freshWhy));
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::BeginBatch() {
    if (batchDepth_++ > 0 || mode_ != Mode::File) return;
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        KeepInMemory(fmt::format("Store file {} cannot be written (a batch could not begin: {}); its values are kept "
                                 "in memory for this run",
                                 Where(), sqlite3_errmsg(db_)));
    }
}

bool KeyValueStore::EndBatch() {
    if (batchDepth_ == 0) return false;  // no batch to end
    if (--batchDepth_ > 0) return true;  // the outer batch commits
    if (mode_ != Mode::File) return mode_ == Mode::Memory;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        KeepInMemory(fmt::format("Store file {} cannot be written (a batch did not commit: {}); its values are kept in "
                                 "memory for this run",
                                 Where(), why));
        return false;
    }
    return true;
}

void KeyValueStore::KeepInMemory(const std::string& report) {
    Close();
    mode_ = Mode::FileFailed;
    // Once per store: a full disk fails every write after the first, and the log file may be on
    // that disk too, so the line also goes to the standard error stream.
    Debug::LogError(report);
    std::fprintf(stderr, "[error] %s\n", report.c_str());
}

KeyValueStore::OpenResult KeyValueStore::TryOpen(const std::string& file, std::string& why, bool readOnly) {
    Close();
    mirror_.clear();
    openCode_ = SQLITE_OK;
    auto fail = [&](int rc) {
        openCode_ = rc;
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        mirror_.clear();
        return IsDamageCode(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    auto damaged = [&](std::string reason) {
        why = std::move(reason);
        Close();
        mirror_.clear();
        return OpenResult::Damaged;
    };
    // Runs a statement to completion; `row` sees each result row.
    auto run = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (row) row(s);
        }
        sqlite3_finalize(s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    // A FIFO or device would block or never end the reads below and SQLite's: damage, moved aside
    // like any file that is not a store. (A folder fails to open and is left alone.)
    std::error_code kindError;
    if (!MissingOrRegularFile(file) && !std::filesystem::is_directory(file, kindError)) {
        return damaged("not a regular file");
    }
    // SQLite would open the WAL beside a file that is not a database, and delete it on close.
    if (!HasDatabaseHeader(file)) return damaged("file is not a database");

    // Read-only: "immutable" tells SQLite that nothing changes the file, so it needs neither
    // locks nor the shared-memory index, which a read-only disk cannot hold.
    const std::string name = readOnly ? ImmutableUri(file) : file;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Everything is read and checked before anything is written, so a file found damaged is
    // moved aside exactly as it was found.
    std::string check;
    rc = run("PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = std::string(ColumnText(s, 0));
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return damaged("damaged: " + check);

    int tables = 0;
    bool hasStoreTable = false;
    rc = run("SELECT name FROM sqlite_schema WHERE type = 'table'", [&](sqlite3_stmt* s) {
        ++tables;
        if (ColumnText(s, 0) == "kv") hasStoreTable = true;
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (!hasStoreTable && tables > 0) return damaged("another program's database: it has no store table");
    if (hasStoreTable) {
        std::vector<std::string> columns;
        std::string primaryKey;
        rc = run("PRAGMA table_info(kv)", [&](sqlite3_stmt* s) {
            columns.emplace_back(ColumnText(s, 1));
            if (sqlite3_column_int(s, 5) == 1) primaryKey = std::string(ColumnText(s, 1));
        });
        if (rc != SQLITE_OK) return fail(rc);
        if (columns != std::vector<std::string>{"key", "type", "value"} || primaryKey != "key") {
            return damaged("wrong schema: the store table does not have the columns key, type, value");
        }
        rc = run("SELECT key, type, value FROM kv", [&](sqlite3_stmt* s) {
            mirror_.insert_or_assign(std::string(ColumnText(s, 0)), Decode(ColumnText(s, 1), s, 2));
        });
        if (rc != SQLITE_OK) return fail(rc);
    }

    if (readOnly) {
        if (!hasStoreTable) return fail(SQLITE_CANTOPEN);
        Close();
        return OpenResult::Unwritable;
    }

    // Everything the file holds has been read: from here a failure (a full or read-only disk)
    // keeps what was read, so the run goes on with the player's values rather than as a new install.
    auto unwritable = [&](int rc) {
        if (IsDamageCode(rc)) return fail(rc);
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return OpenResult::Unwritable;
    };
    if ((rc = run("PRAGMA journal_mode = WAL")) != SQLITE_OK) return unwritable(rc);
    if ((rc = run("PRAGMA synchronous = NORMAL")) != SQLITE_OK) return unwritable(rc);
    if (!hasStoreTable && (rc = run(kCreateTable)) != SQLITE_OK) return unwritable(rc);

    for (auto [sql, statement] : {std::pair{kUpsert, &upsert_}, {kDelete, &delete_}, {kDeleteAll, &deleteAll_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) return unwritable(rc);
    }
    return OpenResult::Ok;
}

std::optional<std::string> KeyValueStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    std::optional<std::string> error;
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
}

std::string_view KeyValueStore::Where() const { return path_.empty() ? std::string_view("(in memory)") : path_; }

std::optional<KeyValueStore::Value> KeyValueStore::Get(std::string_view key) const {
    const auto it = mirror_.find(key);
    if (it == mirror_.end()) return std::nullopt;
    return it->second;
}

bool KeyValueStore::Has(std::string_view key) const { return mirror_.find(key) != mirror_.end(); }

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(mirror_.size());
    for (const auto& entry : mirror_) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool KeyValueStore::Set(std::string_view key, Value value) {
    const std::string_view where = Where();
    if (std::holds_alternative<Damaged>(value)) {
        Debug::LogError(fmt::format("Store {}: refused to write a damaged value under key \"{}\"", where, key));
        return false;
    }
    if (const auto* real = std::get_if<double>(&value); real && std::isnan(*real)) {
        // SQLite would store NaN as NULL, and the value would come back damaged.
        Debug::LogError(fmt::format("Store {}: refused to write NaN under key \"{}\"; the old value is kept", where, key));
        return false;
    }
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        auto tag = [&](std::string_view t) {
            sqlite3_bind_text(upsert_, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        };
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int64_t>) {
                    tag(kTagInt);
                    sqlite3_bind_int64(upsert_, 3, v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    tag(kTagBool);
                    sqlite3_bind_int(upsert_, 3, v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, double>) {
                    tag(kTagFloat);
                    sqlite3_bind_double(upsert_, 3, v);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    tag(kTagString);
                    sqlite3_bind_text(upsert_, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    tag(DateTimeTag(v.GetKind()));
                    sqlite3_bind_int64(upsert_, 3, v.Ticks());
                } else if constexpr (std::is_same_v<T, Json>) {
                    tag(kTagJson);
                    sqlite3_bind_text(upsert_, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
                }
            },
            value);
        if (const auto error = Step(upsert_)) {
            KeepInMemory(fmt::format("Store file {} cannot be written (key \"{}\": {}); its values are kept in memory "
                                     "for this run",
                                     where, key, *error));
        } else {
            landed = true;
        }
    }
    if (auto it = mirror_.find(key); it != mirror_.end()) {
        it->second = std::move(value);
    } else {
        mirror_.emplace(std::string(key), std::move(value));
    }
    return landed;
}

bool KeyValueStore::Delete(std::string_view key) {
    const auto it = mirror_.find(key);
    if (it == mirror_.end()) return mode_ != Mode::FileFailed;  // the mirror holds every row the file has
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto error = Step(delete_)) {
            KeepInMemory(fmt::format("Store file {} cannot be written (deleting key \"{}\": {}); its values are kept "
                                     "in memory for this run",
                                     Where(), key, *error));
        } else {
            landed = true;
        }
    }
    mirror_.erase(it);
    return landed;
}

bool KeyValueStore::DeleteAll() {
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        if (const auto error = Step(deleteAll_)) {
            KeepInMemory(fmt::format(
                "Store file {} cannot be written (deleting every key: {}); its values are kept in memory for this run",
                Where(), *error));
        } else {
            landed = true;
        }
    }
    mirror_.clear();
    return landed;
}

bool KeyValueStore::Copy(std::string_view from, std::string_view to) {
    const auto source = mirror_.find(from);
    if (source == mirror_.end()) {
        Debug::LogError(fmt::format("Store {}: cannot copy key \"{}\" to \"{}\": there is no such key", Where(), from, to));
        return false;
    }
    if (from == to) return true;
    sqlite3_stmt* copy = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, kCopy, -1, &copy, nullptr) != SQLITE_OK) {
        Debug::LogError(fmt::format("Store {}: could not copy key \"{}\" to \"{}\" ({}); \"{}\" is kept as it was", Where(),
                                    from, to, db_ ? sqlite3_errmsg(db_) : "no database", to));
        sqlite3_finalize(copy);
        return false;
    }
    sqlite3_bind_text(copy, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(copy, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
    const auto error = Step(copy);
    sqlite3_finalize(copy);
    if (error) {
        Debug::LogError(
            fmt::format("Store {}: could not copy key \"{}\" to \"{}\" ({}); \"{}\" is kept as it was", Where(), from, to, *error, to));
        return false;
    }
    Value value = source->second;
    if (auto it = mirror_.find(to); it != mirror_.end()) {
        it->second = std::move(value);
    } else {
        mirror_.emplace(std::string(to), std::move(value));
    }
    return true;
}

const char* KeyValueStore::TypeName(const Value& value) {
    return std::visit(
        [](const auto& v) -> const char* {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>) return "an int";
            else if constexpr (std::is_same_v<T, bool>) return "a bool";
            else if constexpr (std::is_same_v<T, double>) return "a float";
            else if constexpr (std::is_same_v<T, std::string>) return "a string";
            else if constexpr (std::is_same_v<T, DateTime>) return "a date-time";
            else if constexpr (std::is_same_v<T, Json>) return "JSON";
            else return "a damaged value";
        },
        value);
}

}  // namespace Platform
