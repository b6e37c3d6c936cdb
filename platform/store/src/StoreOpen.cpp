// Opening a store file: what it holds is read and checked before anything is written, a damaged
// file is moved aside, and a file another program holds locked is waited for.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "Checkpointer.h"
#include "StoreSql.h"
#include "platform/engine/FileRead.h"
#include "platform/engine/Log.h"

namespace Platform {

using namespace StoreSql;

namespace StoreSql {
namespace {

const char* StorageName(int storage) {
    switch (storage) {
        case SQLITE_INTEGER: return "integer";
        case SQLITE_FLOAT: return "real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "blob";
        default: return "null";
    }
}

// What the file holds, bytes as they are: two damaged rows compare equal only when they hold the
// same.
std::string StoredBytes(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
    }
    return std::string(ColumnText(s, column));
}

}  // namespace

KeyValueStore::Value Decode(std::string_view tag, sqlite3_stmt* s, int column) {
    const int storage = sqlite3_column_type(s, column);
    auto damaged = [&](std::string_view detail = {}) -> KeyValueStore::Value {
        return KeyValueStore::Damaged{fmt::format("type tag \"{}\" over a {} value{}", tag, StorageName(storage), detail),
                                      StoredBytes(s, column)};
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
    return KeyValueStore::Damaged{fmt::format("unknown type tag \"{}\"", tag), StoredBytes(s, column)};
}


}  // namespace StoreSql

namespace {

// True for a missing or empty file (a new store) and for one that starts like a database.
bool HasDatabaseHeader(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return true;  // missing, or unreadable: opening it will tell
    char header[16] = {};
    ssize_t n;
    do {
        n = ::pread(fd, header, sizeof header, 0);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return true;
    return n == sizeof header && std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16);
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

// No file yet (or an empty one), and nothing beside it that SQLite would play back or throw away:
// there is nothing to read or check.
bool IsNewStoreFile(const std::string& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec ? std::filesystem::exists(file, ec) || ec : size != 0) return false;
    for (const char* companion : {"-wal", "-journal"}) {
        if (std::filesystem::exists(file + companion, ec) || ec) return false;
    }
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path, int pageSize) : path_(std::move(path)), newPageSize_(pageSize) {
    if (path_.empty()) {
        mode_ = Mode::Memory;
        return;
    }
    std::error_code ec;
    const auto folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);

    std::string why;
    OpenResult first = TryOpen(path_, why);
    if (first == OpenResult::Locked) first = WaitForLock(why);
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

// A locked file holds the player's values: starting on defaults would look like a new install,
// and the next writes would replace what the file holds. So the open waits as long as the lock
// lasts, each try waiting up to the busy time-out.
KeyValueStore::OpenResult KeyValueStore::WaitForLock(std::string& why) {
    const std::string report = fmt::format(
        "Store file {} is locked by another program ({}); the game waits for it to be let go", path_, why);
    Debug::LogError(report);
    std::fprintf(stderr, "[error] %s\n", report.c_str());
    const auto start = std::chrono::steady_clock::now();
    OpenResult result;
    while ((result = TryOpen(path_, why)) == OpenResult::Locked) {
        // Each try already waited the busy time-out; this keeps a lock that answers at once from
        // spinning the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Debug::Log(fmt::format("Store file {}: the other program let go of it after {:.1f} s", path_, waited));
    return result;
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
        if (IsLockCode(rc)) return OpenResult::Locked;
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
    const bool isNew = !readOnly && IsNewStoreFile(file);

    // Read-only: "immutable" tells SQLite that nothing changes the file, so it needs neither
    // locks nor the shared-memory index, which a read-only disk cannot hold.
    const std::string name = readOnly ? ImmutableUri(file) : file;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Set before the journal mode, so the switch to WAL of a new file already runs with it.
    if (!readOnly && (rc = run("PRAGMA synchronous = NORMAL")) != SQLITE_OK) return fail(rc);

    bool hasStoreTable = false;
    if (!isNew) {
        // Everything is read and checked before anything is written, so a file found damaged is
        // moved aside exactly as it was found; in one read transaction, which takes the file's
        // locks once for all of it.
        if ((rc = run("BEGIN")) != SQLITE_OK) return fail(rc);
        std::string check;
        rc = run("PRAGMA quick_check", [&](sqlite3_stmt* s) {
            if (check.empty()) check = std::string(ColumnText(s, 0));
        });
        if (rc != SQLITE_OK) return fail(rc);
        if (check != "ok") return damaged("damaged: " + check);

        int tables = 0;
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

        if ((rc = run("COMMIT")) != SQLITE_OK) return fail(rc);
    }

    if (readOnly) {
        if (!hasStoreTable) return fail(SQLITE_CANTOPEN);
        Close();
        return OpenResult::Unwritable;
    }

    // Everything the file holds has been read: from here a failure (a full or read-only disk)
    // keeps what was read, so the run goes on with the player's values rather than as a new install.
    auto unwritable = [&](int rc) {
        if (IsDamageCode(rc) || IsLockCode(rc)) return fail(rc);
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return OpenResult::Unwritable;
    };
    // A new file is empty: the switch to WAL (a write of its first page) needs no rollback journal
    // to undo it, nor the journal's syncs. Syncing the page itself is kept: the log's later
    // writes count for nothing without it.
    if (isNew && newPageSize_ > 0) {
        if ((rc = run(fmt::format("PRAGMA page_size = {}", newPageSize_).c_str())) != SQLITE_OK) return unwritable(rc);
    }
    if (isNew && (rc = run("PRAGMA journal_mode = OFF")) != SQLITE_OK) return unwritable(rc);
    std::string journal;
    rc = run("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { journal = std::string(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return unwritable(rc);
    // Where WAL cannot be had, a new file keeps a rollback journal as any other would.
    if (isNew && journal != "wal" && (rc = run("PRAGMA journal_mode = DELETE")) != SQLITE_OK) return unwritable(rc);
    if (!hasStoreTable && (rc = run(kCreateTable)) != SQLITE_OK) return unwritable(rc);

    for (auto [sql, statement] : {std::pair{kUpsert, &upsert_}, {kDelete, &delete_}, {kDeleteAll, &deleteAll_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (rc != SQLITE_OK) return unwritable(rc);
    }
    int pageSize = 0;
    run("PRAGMA page_size", [&](sqlite3_stmt* s) { pageSize = sqlite3_column_int(s, 0); });
    // A log that grew while a copy lagged is cut back when it starts again, so it does not keep
    // the disk space of its longest run.
    run(fmt::format("PRAGMA journal_size_limit = {}", Checkpointer::kCopyBytes).c_str());
    checkpointer_ = std::make_unique<Checkpointer>(file, pageSize);
    sqlite3_wal_hook(db_, &Checkpointer::Committed, checkpointer_.get());
    return OpenResult::Ok;
}

}  // namespace Platform
