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
// left alone and the store keeps its values in memory for this run, again with one error line.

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

    // Each returns true once the change is committed to the file. On failure it logs one error
    // line and the store keeps what it had. A Damaged value or a NaN float is refused.
    bool Set(std::string_view key, Value value);
    bool Delete(std::string_view key);
    bool DeleteAll();
    // Puts under `to` the row of `from` exactly as the file holds it, a damaged one included.
    // False (one error line) when `from` is absent or the copy did not commit; `to` then keeps
    // what it had.
    bool Copy(std::string_view from, std::string_view to);

    // A value's type as messages name it: "an int", "a bool", "a float", "a string",
    // "a date-time", "JSON", "a damaged value".
    static const char* TypeName(const Value& value);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult TryOpen(const std::string& file, std::string& why);
    void Close();
    void OpenInMemory();
    // Runs a write statement; the error text when it did not commit.
    std::optional<std::string> Step(sqlite3_stmt* statement);
    std::string_view Where() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;
};

}  // namespace Platform
