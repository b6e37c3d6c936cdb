/*
 * Keeps typed values under string keys in memory and writes them through to an SQLite file. Reads
 * come from mirror_ alone; a write goes to the file first, then to mirror_. When another program
 * holds the file locked, the store starts waiting: changed keys collect in unwritten_ and
 * clearAll_, and Flush later writes them in one transaction. A failed write for another reason
 * makes Set, Delete, DeleteAll and batches give up the file and go on in memory. Callers must
 * change mirror_ before Flush, because Flush takes the values from there.
 */
#include "platform/store/KeyValueStore.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Checkpointer.h"
#include "StoreSql.h"
#include "platform/engine/Log.h"

namespace Platform {

using namespace StoreSql;

namespace StoreSql {

namespace {

// The kind is kept only in the type tag, since the value column holds bare ticks; Decode turns the
// tag back into the kind.
std::string_view DateTimeTag(DateTime::Kind kind) {
    switch (kind) {
        case DateTime::Kind::Local: return kTagDateTimeLocal;
        case DateTime::Kind::Utc: return kTagDateTimeUtc;
        case DateTime::Kind::Unspecified: break;
    }
    return kTagDateTime;
}

}  // namespace

// Binds by pointer (SQLITE_STATIC), so key and value must stay alive and unchanged until Step has
// run the statement and cleared its bindings. Damaged has no branch: Set refuses such values, and
// Copy carries the stored row over instead.
void BindUpsert(sqlite3_stmt* upsert, std::string_view key, const KeyValueStore::Value& value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    auto tag = [&](std::string_view t) { sqlite3_bind_text(upsert, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC); };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>) {
                tag(kTagInt);
                sqlite3_bind_int64(upsert, 3, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                tag(kTagBool);
                // Decode accepts only the integers 0 and 1 under this tag.
                sqlite3_bind_int(upsert, 3, v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, double>) {
                tag(kTagFloat);
                sqlite3_bind_double(upsert, 3, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                tag(kTagString);
                sqlite3_bind_text(upsert, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                tag(DateTimeTag(v.GetKind()));
                sqlite3_bind_int64(upsert, 3, v.Ticks());
            } else if constexpr (std::is_same_v<T, KeyValueStore::Json>) {
                tag(kTagJson);
                sqlite3_bind_text(upsert, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
            }
        },
        value);
}

}  // namespace StoreSql

// Gives waiting changes one last try of up to kCloseWaitMs before the connection goes. The
// reported number counts keys, not calls: three changed keys after a DeleteAll make 4, however
// often each was set.
KeyValueStore::~KeyValueStore() {
    if (waiting_ && mode_ == Mode::File && !Flush(kCloseWaitMs)) {
        const std::string report =
            fmt::format("Store file {} is still locked by another program; {} changes of this run could not be written",
                        Where(), unwritten_.size() + (clearAll_ ? 1 : 0));
        Debug::LogError(report);
        std::fprintf(stderr, "[error] %s\n", report.c_str());
    }
    Close();
}

// Can run on a store that is half open or already closed, as finalizing a null statement does
// nothing. Closing the connection rolls back an open transaction; mirror_ and mode_ are left for
// the caller.
void KeyValueStore::Close() {
    checkpointer_.reset();  // its thread stops before the file's last connection goes
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    transactionOpen_ = false;
}

// Only the outermost call opens a transaction, but the depth is counted in every mode so that each
// EndBatch finds its partner.
void KeyValueStore::BeginBatch() {
    if (batchDepth_++ > 0 || mode_ != Mode::File) return;
    // What waits goes first; while it cannot, the batch waits in memory with it.
    if (waiting_ && !Flush(0)) return;
    // IMMEDIATE asks for the write lock now, so a lock held elsewhere shows here rather than at
    // the batch's first write.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        transactionOpen_ = true;
        return;
    }
    const std::string report =
        fmt::format("Store file {} cannot be written (a batch could not begin: {})", Where(), sqlite3_errmsg(db_));
    if (IsLockCode(sqlite3_extended_errcode(db_))) {
        StartWaiting(report);
    } else {
        KeepInMemory(report + "; its values are kept in memory for this run");
    }
}

// Returns true for an inner batch, whose changes are not committed yet. For the outermost one,
// true means that the changes are in the file, or that the store is memory-only by design.
bool KeyValueStore::EndBatch() {
    if (batchDepth_ == 0) return false;  // no batch to end
    if (--batchDepth_ > 0) return true;  // the outer batch commits
    if (mode_ != Mode::File) return mode_ == Mode::Memory;
    if (waiting_) return Flush(0);
    // Cleared before the commit because a failure is rolled back right here; StartWaiting would
    // otherwise roll back a second time.
    transactionOpen_ = false;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The code and the message are taken before ROLLBACK, which replaces them with its own
        // result.
        const int code = sqlite3_extended_errcode(db_);
        const std::string report =
            fmt::format("Store file {} cannot be written (a batch did not commit: {})", Where(), sqlite3_errmsg(db_));
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        WriteRefused(code, report);
        return false;
    }
    // The remembered changes served only to replay the batch after a rollback; once committed they
    // would be written again for nothing.
    unwritten_.clear();
    clearAll_ = false;
    return true;
}

// Gives up the file but keeps mirror_, so reads go on as before, while Set, Delete and DeleteAll
// change memory and return false. Callers build the report first, because Close drops the
// connection that holds SQLite's message.
void KeyValueStore::KeepInMemory(const std::string& report) {
    Close();
    mode_ = Mode::FileFailed;
    waiting_ = false;
    unwritten_.clear();
    clearAll_ = false;
    // Once per store: a full disk fails every write after the first, and the log file may be on
    // that disk too, so the line also goes to the standard error stream.
    Debug::LogError(report);
    std::fprintf(stderr, "[error] %s\n", report.c_str());
}

// A lock is expected to pass, so the changes wait for it; other errors end the use of the file.
// The code must be read before another SQLite call replaces it.
void KeyValueStore::WriteRefused(int code, const std::string& report) {
    if (IsLockCode(code)) {
        StartWaiting(report);
    } else {
        KeepInMemory(report + "; its values are kept in memory for this run");
    }
}

void KeyValueStore::StartWaiting(const std::string& report) {
    if (transactionOpen_) {
        // The batch lands whole or not at all: what it wrote is remembered and written again.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        transactionOpen_ = false;
    }
    // One lock gives one report and one callback, however many writes meet it.
    if (waiting_) return;
    waiting_ = true;
    // From here each try takes the lock or gives up at once; the game does not stall on it.
    sqlite3_busy_timeout(db_, 0);
    const std::string line = report + ": another program holds it locked; changes are kept in memory and written "
                                      "when the lock goes";
    Debug::LogError(line);
    std::fprintf(stderr, "[error] %s\n", line.c_str());
    // The callback runs with waiting_ already set, but before Set, Delete, DeleteAll or Copy has
    // changed mirror_.
    if (onWaiting_) onWaiting_();
}

// An entry without a source means "make the row match mirror_ at flush time": written if the key
// is there, deleted if not. Setting a key twice and then deleting it therefore leaves one entry
// and one delete. An earlier copy source is dropped, since the new value replaces the copy.
void KeyValueStore::Remember(std::string_view key) {
    if (auto it = unwritten_.find(key); it != unwritten_.end()) {
        it->second.reset();
    } else {
        unwritten_.emplace(std::string(key), std::nullopt);
    }
}

// Notes which file row the target is to be copied from. Copying a to b and then b to c records a
// as the source of both, because the file's b is still the old row. Without a source, the value
// comes from mirror_.
void KeyValueStore::RememberCopy(std::string_view from, std::string_view to) {
    std::optional<std::string> source;
    if (const auto it = unwritten_.find(from); it == unwritten_.end()) {
        if (!clearAll_) source = std::string(from);  // the file holds the row as the mirror does
    } else {
        source = it->second;  // a copy of a copy comes from the same row; a value set since, from memory
    }
    unwritten_.insert_or_assign(std::string(to), std::move(source));
}

// Returns true when nothing is waiting. Inside a batch it does not try, since that would write
// half of the batch on its own.
bool KeyValueStore::Retry() {
    if (!waiting_ || batchDepth_ > 0) return !waiting_;
    return Flush(0);
}

// Writes all remembered changes in one transaction, waiting up to waitMs for the lock. A lock
// failure leaves everything remembered for the next try; another failure switches to memory. While
// waiting_ is set, db_ and the prepared statements are still open.
bool KeyValueStore::Flush(int waitMs) {
    if (!waiting_) return true;
    sqlite3_busy_timeout(db_, waitMs);
    int code = SQLITE_OK;
    std::string why;
    // Takes the message at once, before the ROLLBACK further down overwrites it.
    auto failed = [&](int rc) {
        code = rc;
        why = sqlite3_errmsg(db_);
        return false;
    };
    // The rows to copy, read before anything is written: a copy's source may be written too.
    struct Copied {
        std::string to;
        std::string type;
        // An owned duplicate, because the column's own value does not outlive the reset of the row
        // statement. It is freed after write() on success and failure alike.
        sqlite3_value* value = nullptr;
    };
    std::vector<Copied> copies;
    auto write = [&] {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failed(sqlite3_extended_errcode(db_));
        }
        transactionOpen_ = true;
        sqlite3_stmt* row = nullptr;
        if (int rc = sqlite3_prepare_v2(db_, kRow, -1, &row, nullptr); rc != SQLITE_OK) return failed(rc);
        // Example: a is copied to b while waiting, then a is set to 5. The file's old a is read
        // here for b, and only later is 5 written to a.
        for (const auto& [key, source] : unwritten_) {
            if (!source) continue;
            sqlite3_bind_text(row, 1, source->data(), static_cast<int>(source->size()), SQLITE_STATIC);
            if (sqlite3_step(row) == SQLITE_ROW) {
                copies.push_back({key, std::string(ColumnText(row, 0)), sqlite3_value_dup(sqlite3_column_value(row, 1))});
            }
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        // Comes after the reads above and before the writes below, so keys set after a DeleteAll
        // survive it.
        if (clearAll_) {
            if (Step(deleteAll_, &code)) return failed(code);
        }
        for (const Copied& c : copies) {
            sqlite3_bind_text(upsert_, 1, c.to.data(), static_cast<int>(c.to.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, c.type.data(), static_cast<int>(c.type.size()), SQLITE_STATIC);
            sqlite3_bind_value(upsert_, 3, c.value);
            if (Step(upsert_, &code)) return failed(code);
        }
        // The remaining entries have no source: mirror_ decides between writing and deleting the
        // row.
        for (const auto& [key, source] : unwritten_) {
            if (source) continue;
            if (const auto it = mirror_.find(key); it != mirror_.end()) {
                BindUpsert(upsert_, key, it->second);
                if (Step(upsert_, &code)) return failed(code);
            } else {
                sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (Step(delete_, &code)) return failed(code);
            }
        }
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return failed(sqlite3_extended_errcode(db_));
        }
        transactionOpen_ = false;
        return true;
    };
    const bool landed = write();
    for (Copied& c : copies) sqlite3_value_free(c.value);
    // Still set when a step after BEGIN failed, the commit included; if BEGIN itself failed there
    // is nothing to roll back.
    if (transactionOpen_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        transactionOpen_ = false;
    }
    if (!landed) {
        if (IsLockCode(code)) {
            // Back to giving up at once, as a caller may have passed a longer wait.
            sqlite3_busy_timeout(db_, 0);
            return false;
        }
        KeepInMemory(fmt::format("Store file {} cannot be written (writing the changes kept while it was locked: {}); "
                                 "its values are kept in memory for this run",
                                 Where(), why));
        return false;
    }
    Debug::Log(fmt::format("Store file {}: the other program let go of its lock; the {} changes kept in memory are "
                           "written",
                           Where(), unwritten_.size() + (clearAll_ ? 1 : 0)));
    waiting_ = false;
    unwritten_.clear();
    clearAll_ = false;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return true;
}

// Runs a statement that yields no rows and returns the error text, or nothing on success; code is
// written only on failure. The reset makes the statement usable again, and clearing the bindings
// drops pointers into the caller's memory.
std::optional<std::string> KeyValueStore::Step(sqlite3_stmt* statement, int* code) {
    const int rc = sqlite3_step(statement);
    std::optional<std::string> error;
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        if (code) *code = sqlite3_extended_errcode(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return error;
}

std::string_view KeyValueStore::Where() const { return path_.empty() ? std::string_view("(in memory)") : path_; }

// Hands out a copy, and a row that could not be decoded comes back as Damaged rather than as
// missing.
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
    // Sorted by bytes, so the order does not depend on mirror_; "Z" comes before "a".
    std::sort(keys.begin(), keys.end());
    return keys;
}

namespace {

// True when writing `value` would leave the row exactly as the file holds it: the same type tag
// and the same stored bits (a float by its bits, so -0.0 and 0.0 differ; a date-time by its kind too).
bool SameRow(const KeyValueStore::Value& held, const KeyValueStore::Value& value) {
    // An int 1 and a bool true are different rows, as their tags differ.
    if (held.index() != value.index()) return false;
    if (const auto* real = std::get_if<double>(&value)) {
        return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(std::get<double>(held));
    }
    if (const auto* when = std::get_if<DateTime>(&value)) {
        const auto& heldWhen = std::get<DateTime>(held);
        return when->Ticks() == heldWhen.Ticks() && when->GetKind() == heldWhen.GetKind();
    }
    if (std::holds_alternative<KeyValueStore::Damaged>(value)) return false;
    return held == value;
}

// Looks the key up as a view first, so a string is built for new keys only.
template <class Map, class V>
void Put(Map& mirror, std::string_view key, V&& value) {
    if (auto it = mirror.find(key); it != mirror.end()) {
        it->second = std::forward<V>(value);
    } else {
        mirror.emplace(std::string(key), std::forward<V>(value));
    }
}

}  // namespace

// Returns true when the value is in the file, in the batch's open transaction, or in a memory-only
// store. False does not always mean it was lost: apart from the two refusals at the top, the value
// is kept in mirror_ and Get returns it.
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
    // While waiting, mirror_ is ahead of the file, so an equal value there says nothing about the
    // row.
    if (mode_ == Mode::File && !waiting_) {
        // The mirror holds what the file holds: the same value again would rewrite the row (a
        // large record's every page) to no effect.
        if (const auto it = mirror_.find(key); it != mirror_.end() && SameRow(it->second, value)) return true;
    }
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        if (Tracking()) Remember(key);
        if (!waiting_) {
            BindUpsert(upsert_, key, value);
            int code = SQLITE_OK;
            if (const auto error = Step(upsert_, &code)) {
                const std::string report = fmt::format("Store file {} cannot be written (key \"{}\": {})", where, key, *error);
                // Remembering the key a second time changes nothing, so this holds whether or not
                // it was tracked above.
                if (IsLockCode(code)) Remember(key);
                WriteRefused(code, report);
            } else {
                landed = true;
            }
        }
    }
    // Moved only now, because the upsert was bound to this value's own memory.
    Put(mirror_, key, std::move(value));
    // Must follow the change to mirror_, which Flush reads. Inside a batch the try is left to
    // EndBatch.
    if (waiting_ && batchDepth_ == 0) landed = Flush(0);
    return landed;
}

bool KeyValueStore::Delete(std::string_view key) {
    const auto it = mirror_.find(key);
    // Deleting an absent key succeeds, unless the file may still hold the row: after a failure or
    // while waiting.
    if (it == mirror_.end()) return mode_ != Mode::FileFailed && !waiting_;  // the mirror holds every row the file has
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        if (Tracking()) Remember(key);
        if (!waiting_) {
            sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            int code = SQLITE_OK;
            if (const auto error = Step(delete_, &code)) {
                const std::string report =
                    fmt::format("Store file {} cannot be written (deleting key \"{}\": {})", Where(), key, *error);
                if (IsLockCode(code)) Remember(key);
                WriteRefused(code, report);
            } else {
                landed = true;
            }
        }
    }
    mirror_.erase(it);
    if (waiting_ && batchDepth_ == 0) landed = Flush(0);
    return landed;
}

bool KeyValueStore::DeleteAll() {
    bool landed = mode_ == Mode::Memory;
    if (mode_ == Mode::File) {
        if (Tracking()) {
            // Earlier changes no longer matter once everything goes. Setting a, deleting all and
            // setting b leaves clearAll_ with b alone.
            unwritten_.clear();
            clearAll_ = true;
        }
        if (!waiting_) {
            int code = SQLITE_OK;
            if (const auto error = Step(deleteAll_, &code)) {
                const std::string report = fmt::format("Store file {} cannot be written (deleting every key: {})", Where(), *error);
                if (IsLockCode(code)) {
                    unwritten_.clear();
                    clearAll_ = true;
                }
                WriteRefused(code, report);
            } else {
                landed = true;
            }
        }
    }
    mirror_.clear();
    if (waiting_ && batchDepth_ == 0) landed = Flush(0);
    return landed;
}

// Copies the stored row inside the database, so a damaged one is carried over as it is. It needs
// the file: a store in memory refuses. Unlike Set, a failure other than a lock leaves mirror_
// unchanged and the store still using its file.
bool KeyValueStore::Copy(std::string_view from, std::string_view to) {
    const auto source = mirror_.find(from);
    if (source == mirror_.end()) {
        Debug::LogError(fmt::format("Store {}: cannot copy key \"{}\" to \"{}\": there is no such key", Where(), from, to));
        return false;
    }
    if (from == to) return true;
    if (mode_ != Mode::File) {
        Debug::LogError(fmt::format("Store {}: could not copy key \"{}\" to \"{}\" (no database); \"{}\" is kept as it was",
                                    Where(), from, to, to));
        return false;
    }
    bool landed = false;
    if (waiting_) {
        RememberCopy(from, to);
    } else {
        sqlite3_stmt* copy = nullptr;
        if (sqlite3_prepare_v2(db_, kCopy, -1, &copy, nullptr) != SQLITE_OK) {
            Debug::LogError(fmt::format("Store {}: could not copy key \"{}\" to \"{}\" ({}); \"{}\" is kept as it was",
                                        Where(), from, to, sqlite3_errmsg(db_), to));
            sqlite3_finalize(copy);
            return false;
        }
        sqlite3_bind_text(copy, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(copy, 2, to.data(), static_cast<int>(to.size()), SQLITE_STATIC);
        int code = SQLITE_OK;
        const auto error = Step(copy, &code);
        sqlite3_finalize(copy);
        if (!error) {
            if (Tracking()) RememberCopy(from, to);
            landed = true;
        } else if (IsLockCode(code)) {
            RememberCopy(from, to);
            StartWaiting(fmt::format("Store file {} cannot be written (copying key \"{}\" to \"{}\": {})", Where(), from,
                                     to, *error));
        } else {
            Debug::LogError(fmt::format("Store {}: could not copy key \"{}\" to \"{}\" ({}); \"{}\" is kept as it was",
                                        Where(), from, to, *error, to));
            return false;
        }
    }
    // A separate copy for Put to move from, so the source entry keeps its value.
    Value value = source->second;
    Put(mirror_, to, std::move(value));
    if (waiting_ && batchDepth_ == 0) landed = Flush(0);
    return landed;
}

// The wording matches the type names SaveFile passes when reading ("a bool", "a date-time",
// "JSON"), so change them together.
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
