// What both stores do when the process is killed, when their file is damaged, locked or in the
// way, and when a write does not land.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "FaultyDisk.h"
#include "StoreTestSupport.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// The int part of a store's static front, enough to see whether values land and survive.
struct StoreFront {
    // Goes into the generated test names, so it must be unique among the fronts and hold only
    // letters, digits and underscores, as gtest requires.
    const char* name;
    // Joined to dataDir() by the fixtures' file(), which is how tests plant, lock or read the file
    // from outside. It has to be the name the store itself opens.
    const char* fileName;
    // True only when the value reached the file. A false result does not mean the value was
    // dropped: the tests below get false and then read the new value back from memory.
    std::function<bool(const std::string&, int)> setInt;
    std::function<int(const std::string&, int)> getInt;
    std::function<bool(const std::string&)> hasKey;
    std::function<bool(const std::string&)> deleteKey;
    std::function<bool()> deleteAll;  // empty when the front has none
};

// The closing {} leaves deleteAll empty, which makes the failing-writes test skip its wipe step
// for this store.
const StoreFront kSaveFile{
    "SaveFile",
    "save.db",
    [](const std::string& k, int v) { return SaveFile::SetInt(k, v); },
    [](const std::string& k, int d) { return SaveFile::GetInt(k, d); },
    [](const std::string& k) { return SaveFile::HasKey(k); },
    [](const std::string& k) { return SaveFile::DeleteKey(k); },
    {},
};

const StoreFront kPlayerPrefs{
    "PlayerPrefs",
    "prefs.db",
    [](const std::string& k, int v) { return PlayerPrefs::SetInt(k, v); },
    [](const std::string& k, int d) { return PlayerPrefs::GetInt(k, d); },
    [](const std::string& k) { return PlayerPrefs::HasKey(k); },
    [](const std::string& k) { return PlayerPrefs::DeleteKey(k); },
    [] { return PlayerPrefs::DeleteAll(); },
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StoreFront.
// Without it a failing test would show the parameter as raw bytes.
void PrintTo(const StoreFront& store, std::ostream* out) { *out << store.name; }

// Each TEST_P on this fixture runs once for each front named in the INSTANTIATE line near the end.
// A store opens its file on first use, so a test can put a damaged, locked or odd file in place
// after setup, or after Restart(), and the next store call meets it.
class StoreFile : public Testing::EngineFixture, public ::testing::WithParamInterface<StoreFront> {
protected:
    const StoreFront& store() const { return GetParam(); }
    fs::path file() const { return dataDir() / store().fileName; }
    // Counts since the last Restart(), which begins with a fresh log. A test that expects one
    // error before a restart can therefore expect zero after it.
    std::size_t Errors() { return Testing::LinesAt(engine().log(), LogLevel::Error); }
};

// For tests that name the stores directly instead of taking one as a parameter. FaultyDisk is a
// single object shared by the whole process, so a fault left on would reach into the next test.
// The destructor heals it even when an ASSERT has ended the test body early.
class StoreFileBoth : public Testing::EngineFixture {
protected:
    StoreFileBoth() { Testing::FaultyDisk::Get().Heal(); }
    ~StoreFileBoth() override { Testing::FaultyDisk::Get().Heal(); }
};

// --- a killed process ----------------------------------------------------------------------

TEST_P(StoreFile, EveryWriteCommittedBeforeTheProcessWasKilledIsThereAfterwards) {
    constexpr std::size_t kKillAfter = 300;
    // The child opens its own connection (the parent has not opened the store yet).
    const auto reported = Testing::WritesUntilKilled(
        kKillAfter, [&](int i) { return store().setInt("burst." + std::to_string(i), i) && store().setInt("burst.last", i); });
    // A child that ended by itself would have closed its store in good order, and the test would
    // then say nothing about a kill.
    ASSERT_FALSE(HasFailure()) << "the burst ended before the kill";
    ASSERT_GE(reported.size(), kKillAfter);

    // The parent opens the store only now, on whatever files the killed child left behind.
    Restart();
    int missing = 0;
    for (const int i : reported) {
        if (store().getInt("burst." + std::to_string(i), -1) != i) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << reported.size() << " reported writes";
    // At least, not equal: the child may be killed after committing a write and before reporting
    // it. If 299 is the last number reported, the file may already hold 300.
    EXPECT_GE(store().getInt("burst.last", -1), reported.back());
    EXPECT_EQ(Errors(), 0u);
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
}

// --- files that are no damage ---------------------------------------------------------------

TEST_P(StoreFile, AZeroLengthFileIsANewEmptyStore) {
    // SQLite takes an empty file for an empty database, so this must neither count as damage nor
    // be moved aside. The 4 read next is the caller's default, since there is no row yet.
    Testing::WriteBytes(file(), "");
    EXPECT_EQ(store().getInt("k", 4), 4);
    EXPECT_TRUE(store().setInt("k", 5));
    Restart();
    EXPECT_EQ(store().getInt("k", 4), 5);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
}

// --- another program's lock ---------------------------------------------------------------

// Another program's connection to a store file, holding a lock until it lets go (at once, or from
// another thread after a while, as a program would that the game cannot wait for).
class OtherProgram {
public:
    // Takes the lock on a connection of its own. Both lock statements end in a SELECT on kv, so
    // the store must have written something before, or the table is not there. EXPECT is used
    // because gtest's ASSERT macros return from the function, which a constructor does not allow.
    OtherProgram(const fs::path& file, const char* lockSql) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, lockSql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // sqlite3_exec allocates the message and the caller frees it. On success the pointer stays
        // null, which sqlite3_free accepts.
        sqlite3_free(error);
    }
    // The join comes first: the thread uses this object, and destroying a std::thread that is
    // still joinable ends the program. LetGo() then finds db_ null if the thread has already run
    // it.
    ~OtherProgram() {
        if (letGo_.joinable()) letGo_.join();
        LetGo();
    }
    // Two copies would close the same connection twice. Declaring these also rules out implicit
    // moves, which would leave the thread with a pointer to the old object.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Can be called again without effect, as db_ is null after the first call. Both steps count:
    // the rollback ends the transaction, but in exclusive locking mode SQLite keeps the file lock
    // until the connection closes. Nothing guards db_, so don't call this while a LetGoAfter()
    // thread is still pending.
    void LetGo() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }
    // Returns at once, so the test's own thread can go into a store call that blocks on the lock.
    // Use it once per object: assigning to a std::thread that is still joinable ends the program.
    void LetGoAfter(std::chrono::milliseconds wait) {
        letGo_ = std::thread([this, wait] {
            std::this_thread::sleep_for(wait);
            LetGo();
        });
    }

private:
    sqlite3* db_ = nullptr;
    std::thread letGo_;
};

// Held for the whole connection, readers kept out too: nothing of the file can be read.
constexpr const char* kExclusiveLock = "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv;";
// The write lock: readers go on, writers wait.
constexpr const char* kWriteLock = "BEGIN IMMEDIATE; SELECT count(*) FROM kv;";

TEST_P(StoreFile, AFileLockedAtStartIsWaitedForNotTakenForANewInstall) {
    // Puts 120 in the file and creates the table that the lock statement reads. The default 300
    // asked for below stands for a new install, so the two outcomes can't be confused.
    ASSERT_TRUE(store().setInt("gold", 120));
    Restart();
    // Taken after Restart() and before any store call, so the store meets the lock while opening
    // the file and not in the middle of its run.
    OtherProgram other(file(), kExclusiveLock);
    other.LetGoAfter(std::chrono::milliseconds(1500));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store().getInt("gold", 300), 120) << "the player's balance, not a new install's";
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(LogContains(file().string() + " is locked by another program"));
    EXPECT_TRUE(LogContains("the other program let go of it"));
    EXPECT_NE(said.find(file().string() + " is locked by another program"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1")) << "nor taken for a damaged file";

    // Having waited, the store must be writing to the file again, not living on in memory: 130 has
    // to survive the next restart.
    EXPECT_TRUE(store().setInt("gold", 130));
    Restart();
    EXPECT_EQ(store().getInt("gold", 300), 130);
}

// Steps `frame` until `holds` (a look at the file from outside), for up to about three seconds.
bool SoonHolds(const std::function<bool()>& holds, const std::function<void()>& frame) {
    // 300 rounds with 10 ms of sleep make the three seconds, plus whatever the frames and looks
    // take. The frame runs before each look because it is the frames that write what waits.
    for (int i = 0; i < 300; ++i) {
        frame();
        if (holds()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_P(StoreFile, WritesKeptOutByALockAreWrittenWhenItGoes) {
    ASSERT_TRUE(store().setInt("gold", 1));
    ASSERT_TRUE(store().setInt("dropped", 1));
    // The store already has the file open here, so this lock meets its writes, not its opening.
    OtherProgram other(file(), kWriteLock);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(store().setInt("gold", 2)) << "not in the file yet";
    EXPECT_FALSE(store().setInt("gold", 3));
    EXPECT_FALSE(store().deleteKey("dropped"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Reads during the lock answer from the changes in memory: the last set wins and a deleted key
    // is gone, though the file still has both old rows.
    EXPECT_EQ(store().getInt("gold", 0), 3);
    EXPECT_FALSE(store().hasKey("dropped"));
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(LogContains(file().string() + " cannot be written (key \"gold\": database is locked): another program "
                                              "holds it locked; changes are kept in memory and written when the lock goes"));
    // Three calls were refused, but only the first one speaks.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Looks at the file through a separate connection, which the write lock still lets read. Both
    // rows are as they were before the lock.
    EXPECT_EQ(Testing::Sql(file(), "SELECT key, value FROM kv ORDER BY key"), (Testing::Rows{{"dropped", "1"}, {"gold", "1"}}));

    // The game writes nothing more; its frames write what waits once the lock goes.
    other.LetGo();
    EXPECT_TRUE(SoonHolds(
        [&] { return Testing::Sql(file(), "SELECT key, value FROM kv ORDER BY key") == Testing::Rows{{"gold", "3"}}; },
        [&] { Frames(1); }));
    // Waiting changes are counted by key, not by call: gold set to 2 and then to 3 is one, the
    // deletion of dropped is the other.
    EXPECT_TRUE(LogContains("let go of its lock; the 2 changes kept in memory are written"));
    EXPECT_TRUE(store().setInt("gold", 4)) << "the store writes at once again";
    EXPECT_EQ(Errors(), 1u);
    Restart();
    EXPECT_EQ(store().getInt("gold", 0), 4);
    EXPECT_FALSE(store().hasKey("dropped"));
}

TEST_P(StoreFile, TheCloseWaitsALittleForALockToWriteWhatWaits) {
    ASSERT_TRUE(store().setInt("gold", 1));
    {
        // The inner scope matters: its end joins the releasing thread, so the first lock is surely
        // gone before the second OtherProgram asks for its own.
        OtherProgram other(file(), kWriteLock);
        EXPECT_FALSE(store().setInt("gold", 2));
        // Started only after the refused write, so the lock still holds when that write is tried.
        // Restart() then closes the store with gold = 2 waiting, and the close has to outlast the
        // 500 ms.
        other.LetGoAfter(std::chrono::milliseconds(500));
        Restart();
    }
    EXPECT_EQ(store().getInt("gold", 0), 2);

    // A lock that outlasts the close: what could not be written is said, not lost in silence.
    OtherProgram other(file(), kWriteLock);
    EXPECT_FALSE(store().setInt("gold", 3));
    ::testing::internal::CaptureStderr();
    // Nobody releases the lock during this close. The message is looked for on the error stream
    // because the log starts afresh with the new run.
    Restart();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(file().string() + " is still locked by another program; 1 changes of this run could not be "
                                          "written"),
              std::string::npos)
        << said;
    other.LetGo();
    // 2 is what the first close managed to write; the 3 went with the run that held it.
    EXPECT_EQ(store().getInt("gold", 0), 2);
}

TEST_P(StoreFile, AFolderInTheWayIsLeftAloneAndThisRunKeepsItsValuesInMemory) {
    // The folder is given a child so that the last check can tell that its content was left alone
    // too.
    fs::create_directories(file() / "inside");
    EXPECT_FALSE(store().setInt("k", 2)) << "kept for this run, not in the file";
    EXPECT_EQ(store().getInt("k", 0), 2);
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(LogContains(file().string() + " cannot be opened"));
    EXPECT_TRUE(fs::is_directory(file() / "inside"));
}

// A FIFO would leave the game waiting on its first read, /dev/zero reading forever: damage, moved
// aside whole (the link or FIFO itself) for an empty store in its place.
TEST_P(StoreFile, AFifoOrDeviceInTheWayIsMovedAsideAsDamageAndAnEmptyStoreWorks) {
    for (const auto kind : {Testing::OddFile::Fifo, Testing::OddFile::DevZero}) {
        SCOPED_TRACE(Testing::ToString(kind));
        const fs::path aside = file().string() + ".damaged-1";
        // Without this the second round would find the first round's .damaged-1 and the store
        // would have to choose another name. In the first round there is nothing to remove, which
        // is no error.
        fs::remove(aside);
        // Put in place before Restart(), so that the old run is closed and the getInt() after it
        // is the new run's first look at the file.
        Testing::PutOddFile(file(), kind);
        Restart();
        EXPECT_EQ(store().getInt("k", 4), 4);
        ASSERT_EQ(Errors(), 1u);
        EXPECT_TRUE(LogContains("Store file " + file().string() + " cannot be read (not a regular file); moved it aside to " +
                                aside.string()));
        // is_symlink looks at the link itself and not at what it points to, so this shows that the
        // link was moved, not its target.
        EXPECT_TRUE(fs::is_symlink(aside) || fs::is_fifo(aside));
        EXPECT_TRUE(store().setInt("k", 5));
        Restart();
        EXPECT_EQ(store().getInt("k", 4), 5);
        EXPECT_EQ(Errors(), 0u);
    }
}

// A batch and copies made while the lock holds land together, each copy the row as it was found
// (a damaged one too), whatever was written over its source since.
TEST_F(StoreFileBoth, ABatchAndCopiesKeptOutByALockLandAsTheyWereMade) {
    const fs::path file = dataDir() / "save.db";
    ASSERT_TRUE(SaveFile::SetInt("gold", 1));
    // The row added next comes from outside the store, so the store is made to start again from
    // the file and not from what it already knows.
    SaveFile::Reopen();
    // A blob under the type json is a row the store could not have written as json text. It serves
    // to show that copying carries type and bytes over unread.
    Testing::Sql(file, "INSERT INTO kv (key, type, value) VALUES ('record', 'json', X'00FF')");
    ASSERT_TRUE(SaveFile::HasKey("record"));
    OtherProgram other(file, kWriteLock);
    {
        // The batch ends at the closing brace, while the lock still holds, so all of its changes
        // have to wait together.
        SaveFile::Batch batch;
        SaveFile::SetInt("gold", 2);
        EXPECT_FALSE(SaveFile::CopyKey("record", "record_copy"));
        // The source of this copy exists only in memory so far.
        EXPECT_FALSE(SaveFile::CopyKey("record_copy", "record_copy_of_copy"));
        // Overwrites the source after it was copied. Were copies worked out only when the lock
        // goes, record_copy would come out as 5 instead of X'00FF'.
        SaveFile::SetInt("record", 5);
        // The copy must see the waiting value 2, not the 1 that is still in the file.
        EXPECT_FALSE(SaveFile::CopyKey("gold", "gold_copy"));
    }
    // The two rows are gold and record, both from before the lock.
    EXPECT_EQ(Testing::Sql(file, "SELECT count(*) FROM kv"), (Testing::Rows{{"2"}})) << "nothing of the batch yet";

    other.LetGo();
    // quote() in the query turns values into SQL literals, so the blob can be compared as the text
    // X'00FF' next to the plain integers.
    const Testing::Rows expected = {{"gold", "int", "2"},
                                    {"gold_copy", "int", "2"},
                                    {"record", "int", "5"},
                                    {"record_copy", "json", "X'00FF'"},
                                    {"record_copy_of_copy", "json", "X'00FF'"}};
    EXPECT_TRUE(SoonHolds([&] { return Testing::Sql(file, "SELECT key, type, quote(value) FROM kv ORDER BY key") == expected; },
                          [&] { Frames(1); }))
        << ::testing::PrintToString(Testing::Sql(file, "SELECT key, type, quote(value) FROM kv ORDER BY key"));
    EXPECT_EQ(Testing::LinesAt(engine().log(), LogLevel::Error), 1u);
}

// --- writes that do not land ----------------------------------------------------------------

// Ways a file stops taking writes while the game runs.
struct Breakage {
    const char* name;
    // Called after the store has written successfully, so the failure comes in the middle of a
    // run. The FaultyDisk kinds ignore the path, as their faults hold for the process and not for
    // one file.
    std::function<void(const fs::path& file)> apply;
    const char* sqliteSays;  // in the one error line
};

void PrintTo(const Breakage& b, std::ostream* out) { *out << b.name; }

const Breakage kBreakages[] = {
    {"DiskFull", [](const fs::path&) { Testing::FaultyDisk::Get().FailWrites(SQLITE_FULL); }, "database or disk is full"},
    {"IoError", [](const fs::path&) { Testing::FaultyDisk::Get().FailWrites(SQLITE_IOERR_WRITE); }, "disk I/O error"},
    {"ReadOnly", [](const fs::path&) { Testing::FaultyDisk::Get().FailWrites(SQLITE_READONLY); },
     "attempt to write a readonly database"},
    // Another hand makes every change fail from inside the file.
    {"RefusedByTheFile",
     [](const fs::path& file) {
         // These triggers live in the file, so Heal() does not lift them. The test using them must
         // only read after its restart, as any insert, update or delete would still be refused.
         Testing::Sql(file,
                      "CREATE TRIGGER no_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                      "CREATE TRIGGER no_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                      "CREATE TRIGGER no_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;");
     },
     "refused"},
};

// Runs each test for every pair of store and breakage: 2 stores by 4 breakages make 8 runs. As in
// StoreFileBoth, the shared disk is healed before and after each one.
class FailingWrites : public Testing::EngineFixture,
                      public ::testing::WithParamInterface<std::tuple<StoreFront, Breakage>> {
protected:
    FailingWrites() { Testing::FaultyDisk::Get().Heal(); }
    ~FailingWrites() override { Testing::FaultyDisk::Get().Heal(); }
    const StoreFront& store() const { return std::get<0>(GetParam()); }
    const Breakage& breakage() const { return std::get<1>(GetParam()); }
    fs::path file() const { return dataDir() / store().fileName; }
    std::size_t Errors() { return Testing::LinesAt(engine().log(), LogLevel::Error); }
};

TEST_P(FailingWrites, AreSaidOnceAndTheRunKeepsWhatWasLastSet) {
    // Both rows reach the file before the breakage, which gives the end of the test something to
    // compare with: kept = 10 and dropped = 1.
    ASSERT_TRUE(store().setInt("kept", 10));
    ASSERT_TRUE(store().setInt("dropped", 1));
    breakage().apply(file());

    ::testing::internal::CaptureStderr();
    for (int gold = 1; gold <= 50; ++gold) EXPECT_FALSE(store().setInt("gold", gold)) << "not in the file";
    EXPECT_FALSE(store().deleteKey("dropped"));
    EXPECT_FALSE(store().setInt("kept", 11));
    // Calling an empty std::function throws, hence the check. The wipe also clears the values in
    // memory, so kept and gold are set again to let the checks below hold for both stores.
    if (store().deleteAll) {
        EXPECT_FALSE(store().deleteAll());
        EXPECT_FALSE(store().setInt("kept", 11));
        EXPECT_FALSE(store().setInt("gold", 50));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();

    // The run goes on with what the game set last.
    EXPECT_EQ(store().getInt("gold", 0), 50);
    EXPECT_EQ(store().getInt("kept", 0), 11);
    EXPECT_FALSE(store().hasKey("dropped"));
    // One line for the store, in the log and on the error stream.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(engine().log().Count(file().string() + " cannot be written"), 1u);
    EXPECT_TRUE(LogContains(breakage().sqliteSays));
    EXPECT_TRUE(LogContains("its values are kept in memory for this run"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(file().string() + " cannot be written"), std::string::npos) << said;

    // The file holds what it had before the first failed write.
    Testing::FaultyDisk::Get().Heal();
    // The disk is well again when this run closes, and still 10 comes back and not 11. Unlike
    // changes held up by a lock, those kept after a failed write are not written later.
    Restart();
    EXPECT_EQ(store().getInt("kept", 0), 10);
    EXPECT_EQ(store().getInt("dropped", 0), 1);
    EXPECT_FALSE(store().hasKey("gold"));
}

INSTANTIATE_TEST_SUITE_P(Stores, FailingWrites,
                         ::testing::Combine(::testing::Values(kSaveFile, kPlayerPrefs), ::testing::ValuesIn(kBreakages)),
                         [](const auto& info) {
                             // Gives names such as SaveFile_DiskFull, unique for each pair.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(StoreFile, AFileOnAReadOnlyDiskIsReadAndChangesStayInMemory) {
    ASSERT_TRUE(store().setInt("gold", 120));
    Testing::FaultyDisk::Get().Heal();
    Restart();
    // Set after Restart() and before the first read, so the store meets it when opening the file.
    // This fixture does not heal the disk by itself; the checks up to the Heal() below are all
    // EXPECTs, which never leave the test early, so that call is always reached.
    Testing::FaultyDisk::Get().OpenReadOnly(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store().getInt("gold", 0), 120) << "the player's values, not a new install";
    EXPECT_FALSE(store().setInt("gold", 130));
    EXPECT_EQ(store().getInt("gold", 0), 130);
    const std::string said = ::testing::internal::GetCapturedStderr();
    Testing::FaultyDisk::Get().Heal();
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(LogContains(file().string() + " can be read but not written"));
    EXPECT_NE(said.find(file().string() + " can be read but not written"), std::string::npos) << said;
    Restart();
    // The 130 lived only in the run that set it.
    EXPECT_EQ(store().getInt("gold", 0), 120);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
}

TEST_F(StoreFileBoth, EachFailingStoreSaysSoOnce) {
    ASSERT_TRUE(SaveFile::SetInt("a", 1));
    ASSERT_TRUE(PlayerPrefs::SetInt("b", 1));
    Testing::FaultyDisk::Get().FailWrites(SQLITE_FULL);
    for (int i = 0; i < 10; ++i) {
        SaveFile::SetInt("a", i);
        PlayerPrefs::SetInt("b", i);
    }
    // Healed before the reads below, which still give 9, the last i of the loop, from memory; the
    // files hold 1.
    Testing::FaultyDisk::Get().Heal();
    EXPECT_EQ(Testing::LinesAt(engine().log(), LogLevel::Error), 2u);
    EXPECT_EQ(engine().log().Count("save.db cannot be written"), 1u);
    EXPECT_EQ(engine().log().Count("prefs.db cannot be written"), 1u);
    EXPECT_EQ(SaveFile::GetInt("a", 0), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("b", 0), 9);
}

// --- damaged files --------------------------------------------------------------------------

std::string Garbage(std::size_t size, unsigned seed) {
    // The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on every
    // machine, and a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// A healthy store file with enough rows to span several pages.
void MakeFullStoreFile(const fs::path& file) {
    // 400 rows with 200 characters each are over 80,000 bytes, about 20 pages at SQLite's usual
    // 4096 bytes. That is well above the four pages the overwriting case asks for.
    Testing::Sql(file, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                       "INSERT INTO kv SELECT 'key' || i, 'string', printf('%.200c', 'v') FROM n;");
}

struct Damage {
    const char* name;
    // Makes the whole file at the given path. It runs before the store has been used, so no
    // connection is open on it.
    std::function<void(const fs::path&)> make;
    const char* reason;  // what the error line says about the file
};

const Damage kDamages[] = {
    {"GarbageBytes", [](const fs::path& f) { Testing::WriteBytes(f, Garbage(4096, 7)); }, "file is not a database"},
    {"GarbageWithAStaleWal",
     [](const fs::path& f) {
         Testing::WriteBytes(f, Garbage(8192, 8));
         // SQLite looks for a write-ahead log under the database's name with -wal added. Left
         // behind, this one would lie beside the new empty store, so the test checks that it moves
         // along with its file.
         Testing::WriteBytes(f.string() + "-wal", Garbage(4096, 9));
     },
     "file is not a database"},
    {"PagesOverwritten",
     [](const fs::path& f) {
         MakeFullStoreFile(f);
         std::string bytes = Testing::ReadBytes(f);
         // Makes sure that the memset below stays inside the buffer: it covers bytes 4096 to
         // 12287, and more than 16384 are asked for. An ASSERT here leaves only the lambda, not
         // the test.
         ASSERT_GT(bytes.size(), 4u * 4096u);
         // Starts after the first 4096 bytes, so the database header stays whole. The file still
         // passes for a database, and the damage shows only when its pages are read.
         std::memset(bytes.data() + 4096, 0xa5, 2 * 4096);
         Testing::WriteBytes(f, bytes);
     },
     "malformed"},
    {"TruncatedInTheMiddle",
     [](const fs::path& f) {
         MakeFullStoreFile(f);
         std::string bytes = Testing::ReadBytes(f);
         // The header survives and still gives the full page count, which the halved file no
         // longer matches.
         bytes.resize(bytes.size() / 2);
         Testing::WriteBytes(f, bytes);
     },
     ""},
    {"AnotherSchema", [](const fs::path& f) { Testing::Sql(f, "CREATE TABLE kv (name TEXT, score INTEGER)"); },
     "wrong schema"},
    {"AnotherProgramsDatabase", [](const fs::path& f) { Testing::Sql(f, "CREATE TABLE players (name TEXT)"); },
     "has no store table"},
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// 2 stores by 6 kinds of damage make 12 runs of each test.
class DamagedStoreFile : public Testing::EngineFixture,
                         public ::testing::WithParamInterface<std::tuple<StoreFront, Damage>> {
protected:
    const StoreFront& store() const { return std::get<0>(GetParam()); }
    const Damage& damage() const { return std::get<1>(GetParam()); }
    fs::path file() const { return dataDir() / store().fileName; }
    std::size_t Errors() { return Testing::LinesAt(engine().log(), LogLevel::Error); }
};

TEST_P(DamagedStoreFile, IsMovedAsideWithOneErrorAndAnEmptyStoreWorksInItsPlace) {
    damage().make(file());
    // Read before the first store call, because that call moves the file away.
    const std::string original = Testing::ReadBytes(file());
    const fs::path wal = file().string() + "-wal";
    const bool hadWal = fs::exists(wal);
    const std::string originalWal = hadWal ? Testing::ReadBytes(wal) : "";

    EXPECT_EQ(store().getInt("key1", -1), -1);
    EXPECT_FALSE(store().hasKey("key1"));

    // An ASSERT, since back() below must not be called on an empty log.
    ASSERT_EQ(Errors(), 1u);
    const fs::path aside = file().string() + ".damaged-1";
    const std::string& line = engine().log().Lines().back().text;
    EXPECT_NE(line.find("Store file " + file().string() + " cannot be read ("), std::string::npos) << line;
    EXPECT_NE(line.find(damage().reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved it aside to " + aside.string() + " and started an empty store"), std::string::npos)
        << line;
    // Nothing is lost: the damaged bytes are all there to look at.
    EXPECT_TRUE(Testing::ReadBytes(aside) == original);
    if (hadWal) {
        // Compared inside EXPECT_TRUE, not with EXPECT_EQ, so a mismatch does not print kilobytes
        // of binary.
        EXPECT_TRUE(Testing::ReadBytes(aside.string() + "-wal") == originalWal);
    }

    EXPECT_TRUE(store().setInt("after", 5));
    Restart();
    EXPECT_EQ(store().getInt("after", 0), 5);
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreFile,
                         ::testing::Combine(::testing::Values(kSaveFile, kPlayerPrefs), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(StoreFile, ASecondDamagedFileIsMovedAsideBesideTheFirst) {
    const std::string first = Garbage(4096, 1), second = Garbage(4096, 2);
    Testing::WriteBytes(file(), first);
    // The result does not matter here: the call is made so that the store opens the file and finds
    // the damage.
    store().setInt("k", 1);
    Restart();
    // Replaces the healthy store that took the first file's place. Its .damaged-1 is still there,
    // so the second file must get the next number and not overwrite it.
    Testing::WriteBytes(file(), second);
    store().setInt("k", 1);
    EXPECT_TRUE(Testing::ReadBytes(file().string() + ".damaged-1") == first);
    EXPECT_TRUE(Testing::ReadBytes(file().string() + ".damaged-2") == second);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFile, ::testing::Values(kSaveFile, kPlayerPrefs),
                         [](const auto& info) { return std::string(info.param.name); });

// --- no data folder -------------------------------------------------------------------------

class NoDataFolder : public Testing::EngineFixture {
protected:
    // Default options name no data folder, which is the case under test.
    Platform::EngineOptions Options() const override { return {}; }
    // Replaces the base class's SetUp() instead of adding to it; Restart() alone starts the engine
    // with the options above.
    void SetUp() override { Restart(); }
};

TEST_F(NoDataFolder, BothStoresKeepTheirValuesInMemoryForTheRunOnly) {
    EXPECT_TRUE(SaveFile::SetInt("gold", 3));
    EXPECT_TRUE(PlayerPrefs::SetString("s", "x"));
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "x");
    // dataDir() still gives a path to look in, and nothing may have been written there. The empty
    // log after it shows that running without a folder is an ordinary case, not even worth a line.
    EXPECT_TRUE(Testing::FilesIn(dataDir()).empty());
    EXPECT_EQ(engine().log().Lines().size(), 0u);
    Restart();
    EXPECT_FALSE(SaveFile::HasKey("gold"));
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

}  // namespace
