#pragma once
// A typed key-value store kept in one SQLite file (one table), the ground under the save file and
// the preference store. Main thread only.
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
// A file that cannot be opened for another reason (locked, no such folder, no permission) is
// left alone and the store keeps its values in memory for this run; so does a file that can be
// read but not written (full or read-only disk: what it holds is read first), and a store whose
// write fails while the game runs (full disk, I/O error, read-only file): from then on reads
// return what was last set and nothing more goes to the file. Each of these is said once per
// store, in the log and on the standard error stream.

#include <cstdint>
#include <functional>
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
        friend bool operator==(const Damaged&, const Damaged&) = default;
    };
    using Value = std::variant<std::int64_t, bool, double, std::string, DateTime, Json, Damaged>;

    // Opens (or creates) the file at `path`; an empty path makes an in-memory store. Never throws.
    explicit KeyValueStore(std::string path);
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
    // first failure says so). A Damaged value or a NaN float is refused, with an error line
    // each time, and the old value is kept.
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

    // A value's type as messages name it: "an int", "a bool", "a float", "a string",
    // "a date-time", "JSON", "a damaged value".
    static const char* TypeName(const Value& value);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    enum class OpenResult { Ok, Damaged, Failed, Unwritable };
    // File: every change goes to the file. Memory: an in-memory store by design (no path).
    // FileFailed: the file could not be opened or written; changes stay in memory for the run.
    enum class Mode { File, Memory, FileFailed };

    // `readOnly` only reads what the file holds (Unwritable when that worked).
    OpenResult TryOpen(const std::string& file, std::string& why, bool readOnly = false);
    void Close();
    // Leaves the file alone for the rest of the run, saying so once.
    void KeepInMemory(const std::string& report);
    // Runs a write statement; the error text when it did not commit.
    std::optional<std::string> Step(sqlite3_stmt* statement);
    std::string_view Where() const;

    std::string path_;
    Mode mode_ = Mode::File;
    int batchDepth_ = 0;
    int openCode_ = 0;  // SQLite's code for the last failed open
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;
};

}  // namespace Platform
