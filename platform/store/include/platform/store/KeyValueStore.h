#pragma once
// A typed key-value store kept in one SQLite file (one table), the ground under the save file and
// the preference store. Main thread only (the copy of the write-ahead log back into the file runs
// on a thread of its own, with a connection of its own).
//
// Durability: the file runs in WAL mode with synchronous=NORMAL and every write is its own
// committed transaction, so once Set or Delete has returned true the write survives a killed
// process (a power cut may still lose the last writes; the file itself stays consistent).
//
// Reads answer from an in-memory copy loaded at open and updated after each write has landed in
// the file, so what a read returns is always what the file holds. The store is its file's only
// writer: a change made by another hand while it is open is seen after reopening.
//
// A file that is not a store (not a database, damaged, another schema) is moved aside as
// "<file>.damaged-<n>" and an empty store starts in its place, with one error line in the log.
// A file another program holds locked is never taken for a new install nor moved aside: the open
// waits until the lock goes (saying so once, in the log and on the standard error stream), and a
// write that another program's lock keeps out for longer than a second is kept in memory and
// written, with everything else that waits, as soon as the lock goes (Retry, or the next write;
// the close waits a little for it too). A file that cannot be opened for another reason (no such
// folder, no permission) is left alone and the store keeps its values in memory for this run; so
// does a file that can be read but not written (full or read-only disk: what it holds is read
// first), and a store whose write fails while the game runs (full disk, I/O error, read-only
// file): from then on reads return what was last set and nothing more goes to the file. Each of
// these is said once per store, in the log and on the standard error stream.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/DateTime.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

namespace StoreSql {
class Checkpointer;
}

class KeyValueStore {
public:
    // JSON kept as its text; the store does not parse it.
    struct Json {
        std::string text;
        friend bool operator==(const Json&, const Json&) = default;
    };
    // A row of the file whose type tag or value makes no sense (edited or damaged file). It stays
    // in the file until overwritten; typed readers treat it as a value of the wrong type.
    struct Damaged {
        std::string reason;
        std::string stored = {};  // the row's value as the file holds it (its bytes, or a number's text)
        friend bool operator==(const Damaged&, const Damaged&) = default;
    };
    using Value = std::variant<std::int64_t, bool, double, std::string, DateTime, Json, Damaged>;

    // Opens (or creates) the file at `path`; an empty path makes an in-memory store. Never throws.
    // A file made here gets pages of `pageSize` bytes (0: SQLite's default); a file that exists
    // keeps its own.
    explicit KeyValueStore(std::string path, int pageSize = 0);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The file this store was asked to open ("" for an in-memory store).
    const std::string& path() const { return path_; }

    // A copy of the stored value; nullopt when the key is absent.
    std::optional<Value> Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    // Every key, sorted.
    std::vector<std::string> Keys() const;

    // Each returns true once the change is committed to the file (or, for an in-memory store,
    // made). False when the file has failed: the change is kept in memory for this run (the
    // first failure says so); or while another program's lock keeps it out: it is written when
    // the lock goes. A Damaged value or a NaN float is refused, with an error line
    // each time, and the old value is kept. Setting the value a key already holds in the file
    // (same type, same bits) writes nothing and returns true.
    bool Set(std::string_view key, Value value);
    bool Delete(std::string_view key);
    bool DeleteAll();
    // Puts under `to` the row of `from` exactly as the file holds it, a damaged one included.
    // False (one error line) when `from` is absent or the copy did not commit; `to` then keeps
    // what it had.
    bool Copy(std::string_view from, std::string_view to);

    // Writes between BeginBatch and the matching EndBatch land in the file together or not at all
    // (one transaction; nested batches join the outer one). Inside a batch, Set and the others
    // answer before the commit; EndBatch returns whether it committed.
    void BeginBatch();
    bool EndBatch();

    // True while changes wait in memory for another program to let go of its lock on the file.
    bool Waiting() const { return waiting_; }
    // Writes what waits, if the lock has gone, without waiting for it; true when nothing waits.
    bool Retry();
    // Called each time changes start waiting for a lock: whoever owns the store retries from then.
    void OnWaiting(std::function<void()> callback) { onWaiting_ = std::move(callback); }

    // A value's type as messages name it: "an int", "a bool", "a float", "a string",
    // "a date-time", "JSON", "a damaged value".
    static const char* TypeName(const Value& value);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    enum class OpenResult { Ok, Damaged, Failed, Unwritable, Locked };
    // File: every change goes to the file. Memory: an in-memory store by design (no path).
    // FileFailed: the file could not be opened or written; changes stay in memory for the run.
    enum class Mode { File, Memory, FileFailed };

    // `readOnly` only reads what the file holds (Unwritable when that worked).
    OpenResult TryOpen(const std::string& file, std::string& why, bool readOnly = false);
    void Close();
    // Leaves the file alone for the rest of the run, saying so once.
    void KeepInMemory(const std::string& report);
    // Runs a write statement; the error text (and SQLite's code in `code`) when it did not commit.
    std::optional<std::string> Step(sqlite3_stmt* statement, int* code = nullptr);
    // The open's answer to a file another program holds locked: tries again until it opens.
    OpenResult WaitForLock(std::string& why);

    // While a batch is open or a lock keeps writes out, what the file lacks is remembered per key.
    bool Tracking() const { return waiting_ || batchDepth_ > 0; }
    void Remember(std::string_view key);
    void RememberCopy(std::string_view from, std::string_view to);
    // A write was kept out by a lock: from here changes wait in memory (said once per wait).
    void StartWaiting(const std::string& report);
    // A refused write: a lock makes changes wait for it, anything else keeps them in memory for the run.
    void WriteRefused(int code, const std::string& report);
    // Writes everything that waits in one transaction, waiting up to `waitMs` for the lock.
    bool Flush(int waitMs);
    std::string_view Where() const;

    std::string path_;
    Mode mode_ = Mode::File;
    int batchDepth_ = 0;
    int openCode_ = 0;  // SQLite's code for the last failed open
    int newPageSize_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unique_ptr<StoreSql::Checkpointer> checkpointer_;  // copies the log back into the file
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;

    bool transactionOpen_ = false;  // a batch's BEGIN has run
    bool waiting_ = false;
    // Per key the file lacks: nullopt, written from the mirror (its value, or its absence); or
    // the key whose row in the file is to be copied (a damaged row the mirror cannot write).
    std::unordered_map<std::string, std::optional<std::string>, KeyHash, std::equal_to<>> unwritten_;
    bool clearAll_ = false;  // every row goes before `unwritten_` is written
    std::function<void()> onWaiting_;
};

}  // namespace Platform
