// What a store writes to its file: a value the file already holds is not written again, anything
// else is; how a new file is made; and the log copied back into the file while the store is open.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "StoreTestSupport.h"
#include "platform/engine/DateTime.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

using Value = KeyValueStore::Value;

// Every row the store inserts or updates adds a line to a table of the file's own, so the test
// sees each write the store makes, not only what it leaves behind.
constexpr const char* kCountWrites =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
    "CREATE TABLE writes (key TEXT);"
    "CREATE TRIGGER inserted AFTER INSERT ON kv BEGIN INSERT INTO writes VALUES (new.key); END;"
    "CREATE TRIGGER updated AFTER UPDATE ON kv BEGIN INSERT INTO writes VALUES (new.key); END;";

// The counting tables are made before the store first opens, so the store finds a kv table with
// triggers already on it. Tests then compare counts before and after a call instead of trusting
// what the store returns.
class StoreWrites : public Testing::EngineFixture {
protected:
    StoreWrites() {
        Testing::Sql(file(), kCountWrites);
        // The store opens only now because kCountWrites uses a plain CREATE TABLE, which would
        // fail on a kv table the store had already made.
        Reopen();
    }
    fs::path file() const { return dataDir() / "kv.db"; }
    KeyValueStore& store() { return *store_; }
    void Reopen() {
        // The old store is gone before the next one opens the file, so whatever the new one
        // answers has come from disk.
        store_.reset();
        store_.emplace(file().string());
    }
    // Counts the rows the triggers have added over the life of the file, so a test takes a
    // difference. The query has its own connection and therefore sees committed rows only. Deletes
    // have no trigger and are not counted.
    int Writes() { return std::stoi(Testing::Sql(file(), "SELECT count(*) FROM writes").at(0).at(0)); }
    // Gives the row as its type and an SQL literal: an integer reads "int 2", a text reads "string
    // 'abc'". The key goes into the statement as it is, so it must not contain a quote character.
    std::string Stored(const std::string& key) {
        const auto rows = Testing::Sql(file(), "SELECT type, quote(value) FROM kv WHERE key = '" + key + "'");
        return rows.empty() ? "(none)" : rows[0][0] + " " + rows[0][1];
    }

private:
    // Empty only until the constructor has called Reopen; store() dereferences it without a check.
    std::optional<KeyValueStore> store_;
};

struct Rewrite {
    const char* name;
    Value first;
    Value second;
    bool written;  // whether setting `second` over `first` writes the row again
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Rewrite& c, std::ostream* out) { *out << c.name; }

class StoreRewrite : public StoreWrites, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(StoreRewrite, OnlyAChangedRowIsWrittenAgainInTheSameRunAndAfterAReopen) {
    const Rewrite& c = GetParam();
    // In the first pass the store has set the value itself. In the second it is a new object that
    // can know the old value only from the file.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after a reopen" : "in the same run");
        ASSERT_TRUE(store().Set("k", c.first));
        const std::string before = Stored("k");
        if (reopened) Reopen();
        // Counted after the reopen, so the difference below belongs to the second Set alone.
        const int writes = Writes();
        EXPECT_TRUE(store().Set("k", c.second));
        EXPECT_EQ(Writes(), writes + (c.written ? 1 : 0));
        EXPECT_EQ(store().Get("k"), c.second);
        if (!c.written) {
            EXPECT_EQ(Stored("k"), before);
        }
        // The Get above came from the store that did the writing; this one has to read the row
        // back.
        Reopen();
        EXPECT_EQ(store().Get("k"), c.second) << "the file holds what the store answered";
        // Removes the row so that the second pass also starts with an insert.
        ASSERT_TRUE(store().Delete("k"));
    }
}

constexpr std::int64_t kTicks = 639'130'000'000'000'000;  // a day in 2026

// The pairs differ in type, in value or in neither. IntThenBool keeps the number 1 and changes
// only the type. Zero and negative zero compare equal, so the Get checks cannot tell them apart
// and only the write count shows that the row was replaced.
INSTANTIATE_TEST_SUITE_P(
    Values, StoreRewrite,
    ::testing::Values(Rewrite{"SameInt", std::int64_t{5}, std::int64_t{5}, false},
                      Rewrite{"OtherInt", std::int64_t{5}, std::int64_t{6}, true},
                      Rewrite{"IntThenBool", std::int64_t{1}, true, true},
                      Rewrite{"SameFloat", 1.5, 1.5, false},
                      Rewrite{"ZeroThenNegativeZero", 0.0, -0.0, true},
                      Rewrite{"SameString", std::string("abc"), std::string("abc"), false},
                      Rewrite{"StringThenJsonOfTheSameText", std::string("[1]"), KeyValueStore::Json{"[1]"}, true},
                      Rewrite{"SameJson", KeyValueStore::Json{"{\"a\":[1,2]}"}, KeyValueStore::Json{"{\"a\":[1,2]}"}, false},
                      Rewrite{"JsonOneByteLonger", KeyValueStore::Json{"{\"a\":[1,2]}"}, KeyValueStore::Json{"{\"a\":[1,22]}"}, true},
                      Rewrite{"SameDateTime", DateTime(kTicks, DateTime::Kind::Utc), DateTime(kTicks, DateTime::Kind::Utc), false},
                      Rewrite{"DateTimeOfAnotherKind", DateTime(kTicks, DateTime::Kind::Utc),
                              DateTime(kTicks, DateTime::Kind::Local), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreWrites, InABatchTheSameValueTwiceIsOneWriteAndTheBatchStillLands) {
    ASSERT_TRUE(store().Set("gold", std::int64_t{1}));
    const int writes = Writes();
    store().BeginBatch();
    EXPECT_TRUE(store().Set("gold", std::int64_t{2}));
    EXPECT_TRUE(store().Set("gold", std::int64_t{2}));
    EXPECT_TRUE(store().Set("level", std::int64_t{7}));
    EXPECT_TRUE(store().EndBatch());
    // Two rows: one for gold going from 1 to 2, one for the new level. The repeated 2 adds none.
    // The count is taken after EndBatch, when the rows are committed and another connection can
    // see them.
    EXPECT_EQ(Writes(), writes + 2);
    EXPECT_EQ(Stored("gold"), "int 2");
    EXPECT_EQ(Stored("level"), "int 7");
}

TEST_F(StoreWrites, WhileALockKeepsWritesOutEverySetWaitsAndLandsAndAfterwardsTheSameValueIsNotWritten) {
    ASSERT_TRUE(store().Set("gold", std::int64_t{1}));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's single write lock at once, without changing anything, and
    // keeps it until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr), SQLITE_OK);

    ::testing::internal::CaptureStderr();
    // False here means that the value is not in the file yet, not that it is lost: the store keeps
    // it, reports Waiting, and writes it on Retry.
    EXPECT_FALSE(store().Set("gold", std::int64_t{2}));
    EXPECT_FALSE(store().Set("gold", std::int64_t{2})) << "the same value again is not in the file either";
    // Back to what the file still holds: it waits too, so the file ends with it, not with 2.
    EXPECT_FALSE(store().Set("gold", std::int64_t{1}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store().Waiting());

    // The other connection wrote nothing, so ending its transaction only frees the lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The values set during the lock were 2, 2 and 1, and the last one wins.
    EXPECT_TRUE(store().Retry());
    EXPECT_EQ(Stored("gold"), "int 1");

    // After the retry the store must again know what the row holds: setting 1 costs no write,
    // setting 3 costs exactly one.
    const int writes = Writes();
    EXPECT_TRUE(store().Set("gold", std::int64_t{1}));
    EXPECT_EQ(Writes(), writes);
    EXPECT_TRUE(store().Set("gold", std::int64_t{3}));
    EXPECT_EQ(Writes(), writes + 1);
    Reopen();
    EXPECT_EQ(store().Get("gold"), Value{std::int64_t{3}});
}

// --- a new file ----------------------------------------------------------------------------

class NewStoreFile : public Testing::EngineFixture {
protected:
    fs::path file() const { return dataDir() / "new.db"; }
};

TEST_F(NewStoreFile, ComesOutInWalModeWithTheStoreTableAndKeepsWhatIsWritten) {
    // SQLite accepts a zero-length file as an empty database, so both starts must give the same
    // result.
    for (const bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "over an empty file" : "no file");
        if (emptyFileFirst) Testing::WriteBytes(file(), "");
        {
            KeyValueStore store(file().string());
            EXPECT_EQ(store.Keys(), std::vector<std::string>{});
            EXPECT_TRUE(store.Set("gold", std::int64_t{30}));
            EXPECT_TRUE(store.Set("name", std::string("Pim")));
            // SQLite keeps a "-journal" file beside the database in its rollback modes; in WAL
            // mode changes go to "-wal" instead.
            EXPECT_FALSE(fs::exists(file().string() + "-journal"));
            // WAL mode is recorded in the database file itself, which is why a separate connection
            // can read it back.
            EXPECT_EQ(Testing::Sql(file(), "PRAGMA journal_mode"), (Testing::Rows{{"wal"}}));
        }
        // The store is closed by now. Exactly one schema row is expected: a WITHOUT ROWID table is
        // stored by its primary key, so no automatic index is listed beside it.
        EXPECT_EQ(Testing::Sql(file(), "SELECT type, name, sql FROM sqlite_schema"),
                  (Testing::Rows{{"table", "kv",
                                  "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID"}}));
        EXPECT_EQ(Testing::Sql(file(), "SELECT key, type, value FROM kv ORDER BY key"),
                  (Testing::Rows{{"gold", "int", "30"}, {"name", "string", "Pim"}}));
        EXPECT_EQ(Testing::Sql(file(), "PRAGMA integrity_check"), (Testing::Rows{{"ok"}}));
        {
            KeyValueStore reopened(file().string());
            EXPECT_EQ(reopened.Get("gold"), Value{std::int64_t{30}});
        }
        EXPECT_EQ(Testing::LinesAt(engine().log(), LogLevel::Error), 0u);
        // The side files go too, so that the second pass does not start next to a log from the
        // first. Removing a file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file().string() + suffix);
    }
}

// --- the log copied back into the file -------------------------------------------------------

class StoreLog : public Testing::EngineFixture {
protected:
    fs::path file() const { return dataDir() / "log.db"; }
    // A file that cannot be measured, such as a log that does not exist, counts as 0 bytes instead
    // of throwing.
    std::uintmax_t Size(const std::string& suffix = "") {
        std::error_code ec;
        const auto size = fs::file_size(file().string() + suffix, ec);
        return ec ? 0 : size;
    }
};

// The letter repeats every 26 values, so the number at the end keeps them distinct: Big(0) and
// Big(26) are both all "a" but end in "0" and "26". Without it a Set could match the stored value
// and be skipped.
std::string Big(int i) { return std::string(300'000, static_cast<char>('a' + i % 26)) + std::to_string(i); }

TEST_F(StoreLog, IsCopiedBackWhileTheStoreStaysOpenAndStaysBounded) {
    KeyValueStore store(file().string());
    const auto emptySize = Size();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.Set("big", Big(i)));  // about 6 MB of log
    bool copied = false;
    // Waits up to 500 times 10 ms, five seconds. No Set runs meanwhile, so the copy has to happen
    // without one.
    for (int i = 0; i < 500 && !copied; ++i) {
        // One Big value is just over 300,000 bytes, so the main file can pass this size only once
        // a value has been copied into it.
        copied = Size() > 300'000;
        if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(copied) << "the file is still " << Size() << " bytes (" << emptySize << " when empty)";
    // At 4,096 bytes plus a 24-byte frame header, 8,000 pages come to about 33 MB, just under the
    // limit checked below. A log that was never restarted would hold all 60 MB.
    for (int i = 20; i < 200; ++i) ASSERT_TRUE(store.Set("big", Big(i)));  // about 60 MB written in all
    // At the latest the writer finishes the copy itself once the log reaches 8,000 pages.
    EXPECT_LT(Size("-wal"), 34'000'000u) << "the log is copied back and started again as it goes";
    EXPECT_EQ(store.Get("big"), Value{Big(199)});
}

TEST_F(StoreLog, EveryLargeWriteCommittedBeforeAKillIsThereAfterwards) {
    constexpr std::size_t kKillAfter = 40;  // about 12 MB: the log has been copied back a few times
    std::optional<KeyValueStore> writer;  // opened in the child only
    const auto reported = Testing::WritesUntilKilled(kKillAfter, [&](int i) {
        if (!writer) writer.emplace(file().string());
        // "last" is set after "big", so the number it holds never runs ahead of the large value.
        return writer->Set("big", Big(i)) && writer->Set("last", std::int64_t{i});
    });
    // The helper reports trouble with ADD_FAILURE, which does not stop the test; this line does.
    ASSERT_FALSE(HasFailure());
    ASSERT_GE(reported.size(), kKillAfter);
    const int last = reported.back();

    // The killed writer never closed its store, so this open has to recover from the log it left
    // behind.
    KeyValueStore store(file().string());
    const auto held = store.Get("last");
    ASSERT_TRUE(held && std::holds_alternative<std::int64_t>(*held));
    const auto at = static_cast<int>(std::get<std::int64_t>(*held));
    // The child may have committed a further index and died before reporting it, so the file can
    // be ahead of the last report but never behind.
    EXPECT_GE(at, last);
    EXPECT_EQ(store.Get("big"), Value{Big(at)}) << "the record of the last write, whole";
    EXPECT_EQ(Testing::Sql(file(), "PRAGMA integrity_check"), (Testing::Rows{{"ok"}}));
    EXPECT_EQ(Testing::LinesAt(engine().log(), LogLevel::Error), 0u);
}

}  // namespace
