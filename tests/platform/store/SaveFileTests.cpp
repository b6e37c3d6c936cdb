/*
 * Tests the typed save store from both sides: through its setters and getters, and through direct
 * SQL on save.db. Three parameterised suites cover round trips, reads with the wrong getter and
 * damaged rows; each case carries small functions that write, read and check, and the suite's
 * single test body runs them in a fixed order. Single tests cover the file's page size, refused
 * writes, copied rows, nested JSON and batches. Restart() or Reopen() separates what the store
 * remembers from what the file holds, and the counts of log lines show that a problem is reported
 * once and that ordinary use stays silent.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "StoreTestSupport.h"
#include "platform/engine/Limits.h"
#include "platform/store/SaveFile.h"
#include "support/EngineFixture.h"

using namespace Platform;
using nlohmann::json;

namespace {

class SaveFileTest : public Testing::EngineFixture {
protected:
    // Used to look at or change the database behind the store's back, over a connection of its
    // own.
    std::filesystem::path file() const { return dataDir() / "save.db"; }
    std::size_t Warnings() { return Testing::LinesAt(engine().log(), LogLevel::Warning); }
    std::size_t Errors() { return Testing::LinesAt(engine().log(), LogLevel::Error); }
};

// --- round trips ---------------------------------------------------------------------------

struct RoundTrip {
    const char* name;
    // Both steps are stored functions because the cases are built before any test runs, when there
    // is no engine to write to yet.
    std::function<void()> write;
    std::function<void()> expect;  // run in the same run and again after a restart
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const RoundTrip& c, std::ostream* out) { *out << c.name; }

// WithParamInterface is used instead of TestWithParam because the fixture already derives from
// ::testing::Test, and a second copy of that base would clash.
class SaveFileRoundTrip : public SaveFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SaveFileRoundTrip, ReadsBackWhatWasWrittenInTheSameRunAndAfterARestart) {
    GetParam().write();
    // The first check runs against the store that made the write, the second, after the restart,
    // against what came back from the file.
    GetParam().expect();
    Restart();
    GetParam().expect();
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_EQ(Errors(), 0u);
}

// Mixes nested objects and arrays, an empty array, text with quotes and characters outside ASCII,
// a fraction and a null. The empty array is spelled json::array() because empty braces would not
// produce an array.
const json kRecord = {
    {"roomDatas",
     {{{"roomId", 0}, {"characters", {{{"body", "3"}, {"parts", {1, 2, 3}}, {"canClaim", true}}}}},
      {{"roomId", 1}, {"characters", json::array()}}}},
    {"name", "怪物 \"quoted\""},
    {"ratio", 0.25},
    {"nothing", nullptr},
};

// Every case becomes a test of its own. The function at the end turns the readable descriptions
// into test names, which have to stay different from each other after the replacement.
INSTANTIATE_TEST_SUITE_P(
    Types, SaveFileRoundTrip,
    ::testing::Values(
        RoundTrip{"int",
                  [] {
                      SaveFile::SetInt("min", INT_MIN);
                      SaveFile::SetInt("max", INT_MAX);
                      SaveFile::SetInt("zero", 0);
                  },
                  [] {
                      // The default of 1 differs from all three stored values, so a lost key
                      // cannot pass as a match.
                      EXPECT_EQ(SaveFile::GetInt("min", 1), INT_MIN);
                      EXPECT_EQ(SaveFile::GetInt("max", 1), INT_MAX);
                      EXPECT_EQ(SaveFile::GetInt("zero", 1), 0);
                  }},
        RoundTrip{"bool, where a stored false beats a default of true",
                  [] {
                      SaveFile::SetBool("yes", true);
                      SaveFile::SetBool("no", false);
                  },
                  [] {
                      EXPECT_TRUE(SaveFile::GetBool("yes", false));
                      EXPECT_FALSE(SaveFile::GetBool("no", true));
                  }},
        RoundTrip{"float, bit for bit",
                  [] {
                      // Chosen to catch lossy storage: 0.1f has no exact binary form, 3.f could be
                      // mistaken for an integer, -2.5e-30f would vanish with a fixed number of
                      // decimals, and infinity has no ordinary digits. The checks use exact
                      // equality, not a tolerance.
                      SaveFile::SetFloat("tenth", 0.1f);
                      SaveFile::SetFloat("whole", 3.f);
                      SaveFile::SetFloat("tiny", -2.5e-30f);
                      SaveFile::SetFloat("inf", std::numeric_limits<float>::infinity());
                  },
                  [] {
                      EXPECT_EQ(SaveFile::GetFloat("tenth", 0.f), 0.1f);
                      EXPECT_EQ(SaveFile::GetFloat("whole", 0.f), 3.f);
                      EXPECT_EQ(SaveFile::GetFloat("tiny", 0.f), -2.5e-30f);
                      EXPECT_EQ(SaveFile::GetFloat("inf", 0.f), std::numeric_limits<float>::infinity());
                  }},
        RoundTrip{"string, empty, unicode, with a NUL and long",
                  [] {
                      SaveFile::SetString("empty", "");
                      SaveFile::SetString("unicode", "héllo ✓ 怪物");
                      // The length is given because building the string from the literal alone
                      // would stop at the NUL and store just "a".
                      SaveFile::SetString("nul", std::string("a\0b", 3));
                      // At 100,000 bytes the value is larger than three 32,768-byte pages, so it
                      // cannot fit in one page of the file.
                      SaveFile::SetString("long", std::string(100'000, 'x'));
                  },
                  [] {
                      EXPECT_EQ(SaveFile::GetString("empty", "d"), "");
                      EXPECT_EQ(SaveFile::GetString("unicode", ""), "héllo ✓ 怪物");
                      EXPECT_EQ(SaveFile::GetString("nul", ""), std::string("a\0b", 3));
                      EXPECT_EQ(SaveFile::GetString("long", ""), std::string(100'000, 'x'));
                  }},
        RoundTrip{"date-time, exact to the tick and with its kind",
                  [] {
                      SaveFile::SetDateTime("min", DateTime::MinValue());
                      SaveFile::SetDateTime("max", DateTime::MaxValue());
                      // Near 6.4e17 neighbouring doubles are 128 apart, so a tick count ending in
                      // 237 would be rounded if it ever passed through a double. Only an exact
                      // 64-bit integer path keeps it.
                      SaveFile::SetDateTime("local", DateTime(639'012'345'678'901'237, DateTime::Kind::Local));
                      SaveFile::SetDateTime("utc", DateTime(639'012'345'678'901'239, DateTime::Kind::Utc));
                  },
                  [] {
                      // The earliest date has 0 ticks, so the default is set to 5 to tell a stored
                      // zero from a missing key.
                      EXPECT_EQ(SaveFile::GetDateTime("min", DateTime(5)).Ticks(), 0);
                      EXPECT_EQ(SaveFile::GetDateTime("max", DateTime()).Ticks(), DateTime::MaxValue().Ticks());
                      const auto local = SaveFile::GetDateTime("local", DateTime());
                      EXPECT_EQ(local.Ticks(), 639'012'345'678'901'237);
                      EXPECT_EQ(local.GetKind(), DateTime::Kind::Local);
                      const auto utc = SaveFile::GetDateTime("utc", DateTime());
                      EXPECT_EQ(utc.Ticks(), 639'012'345'678'901'239);
                      EXPECT_EQ(utc.GetKind(), DateTime::Kind::Utc);
                  }},
        RoundTrip{"JSON record graph",
                  [] {
                      SaveFile::SetJson("SaveMainGameData", kRecord);
                      SaveFile::SetJson("empty", json::array());
                  },
                  [] {
                      EXPECT_EQ(SaveFile::GetJson("SaveMainGameData", json()), kRecord);
                      // The stored value is an empty array and the default an empty object, so a
                      // stored empty value cannot be confused with a fallback.
                      EXPECT_EQ(SaveFile::GetJson("empty", json::object()), json::array());
                  }},
        RoundTrip{"a key overwritten with another type keeps the new one",
                  [] {
                      SaveFile::SetInt("k", 5);
                      // The type has to be replaced along with the value. If the row were still
                      // marked as an int, GetString would answer its default and log a warning.
                      SaveFile::SetString("k", "five");
                  },
                  [] { EXPECT_EQ(SaveFile::GetString("k", ""), "five"); }}),
    [](const auto& info) {
        // gtest does not accept spaces or punctuation in test names, so "float, bit for bit"
        // becomes "float__bit_for_bit".
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(SaveFileTest, ValuesKeepTheirTypeInTheFileAndAreThereAsSoonAsTheSetterReturns) {
    SaveFile::SetInt("i", 42);
    SaveFile::SetBool("b", true);
    SaveFile::SetFloat("f", 0.5f);
    SaveFile::SetString("s", "hi");
    SaveFile::SetDateTime("d", DateTime(1234567, DateTime::Kind::Local));
    SaveFile::SetJson("j", json{{"a", 1}});
    // Read by another connection while the store is still open: nothing waits for a flush.
    const Testing::Rows expected = {
        {"b", "bool", "integer", "1"},       {"d", "datetime.local", "integer", "1234567"},
        {"f", "float", "real", "0.5"},       {"i", "int", "integer", "42"},
        {"j", "json", "text", "{\"a\":1}"}, {"s", "string", "text", "hi"},
    };
    // Here type is the store's own tag and typeof(value) is SQLite's storage class. Bool, int and
    // date-time all land as integers, so only the tag tells them apart, and for a date-time it
    // also carries the kind, as in "datetime.local".
    EXPECT_EQ(Testing::Sql(file(), "SELECT key, type, typeof(value), value FROM kv ORDER BY key"), expected);
}

TEST_F(SaveFileTest, ANewFileHasLargePagesAndAnOlderOneKeepsItsOwnWithEverythingInIt) {
    // Larger than a page of either size: about 6 pages of 32,768 bytes or 49 of 4,096.
    const std::string record(200'000, 'r');
    // The quotes added by hand make the text a valid JSON string; a run of the letter r needs no
    // escaping.
    SaveFile::SetJsonText("SaveMainGameData", "\"" + record + "\"");
    EXPECT_EQ(Testing::Sql(file(), "PRAGMA page_size"), (Testing::Rows{{"32768"}}));
    EXPECT_EQ(Testing::Sql(file(), "PRAGMA journal_mode"), (Testing::Rows{{"wal"}}));
    Restart();
    EXPECT_EQ(SaveFile::GetJson("SaveMainGameData", json()), json(record));

    // A file made before, on SQLite's default pages.
    Restart();
    // The empty suffix removes the database itself. The -wal and -shm files must go with it, or
    // SQLite could apply leftovers of the old database to the new one. Removing a file that is not
    // there is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file().string() + suffix);
    Testing::Sql(file(), "PRAGMA page_size = 4096; PRAGMA journal_mode = WAL;"
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES ('gold', 'int', 120);");
    Restart();
    // The row was written by plain SQL, so reading 120 shows that the store accepts a table it did
    // not create.
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 120);
    SaveFile::SetJsonText("SaveMainGameData", "\"" + record + "\"");
    Restart();
    EXPECT_EQ(SaveFile::GetJson("SaveMainGameData", json()), json(record));
    // Still 4,096 after a large write and a restart, so the store works with the old page size and
    // does not convert the file.
    EXPECT_EQ(Testing::Sql(file(), "PRAGMA page_size"), (Testing::Rows{{"4096"}}));
    EXPECT_EQ(Errors(), 0u);
}

// --- absent keys ---------------------------------------------------------------------------

TEST_F(SaveFileTest, AnAbsentKeyReadsAsTheGivenDefaultAndIsNotWrittenBack) {
    // Given a kind other than the plain one, so the default must come back whole, not just its
    // ticks.
    const auto when = DateTime(77, DateTime::Kind::Local);
    EXPECT_EQ(SaveFile::GetInt("gold", 250), 250);
    EXPECT_EQ(SaveFile::GetInt("character_selected", -1), -1);
    EXPECT_TRUE(SaveFile::GetBool("first_time_open_app", true));
    EXPECT_EQ(SaveFile::GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(SaveFile::GetString("s", "fallback"), "fallback");
    EXPECT_EQ(SaveFile::GetDateTime("time_free_coin", when), when);
    EXPECT_EQ(SaveFile::GetJson("SaveMainGameData", json{{"roomDatas", json::array()}}),
              (json{{"roomDatas", json::array()}}));
    EXPECT_FALSE(SaveFile::HasKey("gold"));
    EXPECT_TRUE(SaveFile::Keys().empty());
    EXPECT_EQ(Warnings(), 0u);
    Restart();
    // Counts the rows directly, since a getter that quietly saved its default would leave one
    // behind. The query also needs the table to exist although nothing was ever set.
    EXPECT_EQ(Testing::Sql(file(), "SELECT count(*) FROM kv"), (Testing::Rows{{"0"}}));
}

TEST_F(SaveFileTest, KeysListsEveryKeySortedAndDeleteKeyRemovesOneForGood) {
    SaveFile::SetInt("gold", 1);
    SaveFile::SetBool("rate_done", true);
    SaveFile::SetString("alpha", "a");
    EXPECT_TRUE(SaveFile::HasKey("gold"));
    // The keys were written as gold, rate_done, alpha, so this order comes from sorting and not
    // from insertion.
    EXPECT_EQ(SaveFile::Keys(), (std::vector<std::string>{"alpha", "gold", "rate_done"}));

    EXPECT_TRUE(SaveFile::DeleteKey("gold"));
    // Deleting a key that was never there counts as success, so callers need not test for it
    // first.
    EXPECT_TRUE(SaveFile::DeleteKey("never_there"));
    EXPECT_FALSE(SaveFile::HasKey("gold"));
    EXPECT_EQ(SaveFile::GetInt("gold", 9), 9);

    Restart();
    EXPECT_EQ(SaveFile::Keys(), (std::vector<std::string>{"alpha", "rate_done"}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(SaveFileTest, ReopenReadsTheFileAfresh) {
    SaveFile::SetInt("gold", 1);
    SaveFile::Reopen();
    // The change is made after Reopen(), and the getter must still see 99, so reopening must not
    // hold on to the earlier value of 1.
    Testing::Sql(file(), "UPDATE kv SET value = 99 WHERE key = 'gold'");
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 99);
}

// --- another type --------------------------------------------------------------------------

struct Mismatch {
    const char* name;
    std::function<void()> write;
    // Makes the mismatched read itself and checks that the default came back. It should read just
    // once, because the test expects exactly one warning.
    std::function<void()> readExpectingDefault;
    const char* held;    // as the warning names it
    const char* wanted;
    std::function<void()> intact;  // the right getter still finds the value
};

void PrintTo(const Mismatch& c, std::ostream* out) { *out << c.name; }

class SaveFileMismatch : public SaveFileTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(SaveFileMismatch, ReadsAsTheDefaultWithOneWarningAndLeavesTheValue) {
    GetParam().write();
    GetParam().readExpectingDefault();
    // An ASSERT, because the next line takes the last log line and needs one to be there.
    ASSERT_EQ(Warnings(), 1u);
    const auto& line = engine().log().Lines().back().text;
    EXPECT_NE(line.find("key \"k\""), std::string::npos) << line;
    // The two phrases include their article, so the BoolAsInt case looks for "holds a bool, not an
    // int".
    EXPECT_NE(line.find(std::string("holds ") + GetParam().held + ", not " + GetParam().wanted), std::string::npos)
        << line;
    // Runs after the warning was counted and reads with the matching getter, which shows that the
    // failed read neither converted nor removed the value.
    GetParam().intact();
    EXPECT_TRUE(SaveFile::HasKey("k"));
}

// In each case the default differs from what a conversion would give, so a silent conversion
// cannot pass. A stored true read as an int would give 1, but 7 is expected; a stored int 3 read
// as a float would give 3, but -1 is expected.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SaveFileMismatch,
    ::testing::Values(
        Mismatch{"BoolAsInt", [] { SaveFile::SetBool("k", true); }, [] { EXPECT_EQ(SaveFile::GetInt("k", 7), 7); },
                 "a bool", "an int", [] { EXPECT_TRUE(SaveFile::GetBool("k", false)); }},
        Mismatch{"IntAsBool", [] { SaveFile::SetInt("k", 1); }, [] { EXPECT_FALSE(SaveFile::GetBool("k", false)); },
                 "an int", "a bool", [] { EXPECT_EQ(SaveFile::GetInt("k", 0), 1); }},
        Mismatch{"IntAsFloat", [] { SaveFile::SetInt("k", 3); }, [] { EXPECT_EQ(SaveFile::GetFloat("k", -1.f), -1.f); },
                 "an int", "a float", [] { EXPECT_EQ(SaveFile::GetInt("k", 0), 3); }},
        Mismatch{"StringAsInt", [] { SaveFile::SetString("k", "12"); },
                 [] { EXPECT_EQ(SaveFile::GetInt("k", 5), 5); }, "a string", "an int",
                 [] { EXPECT_EQ(SaveFile::GetString("k", ""), "12"); }},
        Mismatch{"DateTimeAsInt", [] { SaveFile::SetDateTime("k", DateTime(123)); },
                 [] { EXPECT_EQ(SaveFile::GetInt("k", 5), 5); }, "a date-time", "an int",
                 [] { EXPECT_EQ(SaveFile::GetDateTime("k", DateTime()).Ticks(), 123); }},
        Mismatch{"FloatAsDateTime", [] { SaveFile::SetFloat("k", 1.5f); },
                 [] { EXPECT_EQ(SaveFile::GetDateTime("k", DateTime(9)).Ticks(), 9); }, "a float", "a date-time",
                 [] { EXPECT_EQ(SaveFile::GetFloat("k", 0.f), 1.5f); }},
        Mismatch{"JsonAsString", [] { SaveFile::SetJson("k", json{{"a", 1}}); },
                 [] { EXPECT_EQ(SaveFile::GetString("k", "d"), "d"); }, "JSON", "a string",
                 [] { EXPECT_EQ(SaveFile::GetJson("k", json()), (json{{"a", 1}})); }},
        Mismatch{"StringAsJson", [] { SaveFile::SetString("k", "{}"); },
                 [] { EXPECT_EQ(SaveFile::GetJson("k", json::array()), json::array()); }, "a string", "JSON",
                 [] { EXPECT_EQ(SaveFile::GetString("k", ""), "{}"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- values the file has but cannot mean anything --------------------------------------------

struct DamagedRow {
    const char* name;
    std::string insert;  // SQL values for (key, type, value) of the key "k"
    std::function<void()> readExpectingDefault;
    // A part of the expected message, not all of it: the test searches for it in the last log
    // line.
    const char* warning;
    // Called both before and after the restart, so it must write its own value before checking and
    // must work when run twice.
    std::function<void()> overwriteAndCheck;
};

void PrintTo(const DamagedRow& c, std::ostream* out) { *out << c.name; }

class SaveFileDamagedRow : public SaveFileTest, public ::testing::WithParamInterface<DamagedRow> {};

TEST_P(SaveFileDamagedRow, ReadsAsTheDefaultWithOneWarningUntilOverwritten) {
    SaveFile::SetInt("other", 1);  // makes the file
    // Lets go of the open store before the row is added from outside, so the read below has to
    // meet the row in the file.
    SaveFile::Reopen();
    Testing::Sql(file(), "INSERT INTO kv (key, type, value) VALUES " + GetParam().insert);

    GetParam().readExpectingDefault();
    // A damaged row still counts as present, although its value cannot be read.
    EXPECT_TRUE(SaveFile::HasKey("k"));
    ASSERT_EQ(Warnings(), 1u);
    const auto& line = engine().log().Lines().back().text;
    EXPECT_NE(line.find("key \"k\""), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().warning), std::string::npos) << line;
    // Damage in one row must not affect its neighbours.
    EXPECT_EQ(SaveFile::GetInt("other", 0), 1);

    GetParam().overwriteAndCheck();
    Restart();
    GetParam().overwriteAndCheck();
    EXPECT_EQ(Errors(), 0u);
}

// Each row pairs a type tag with a value that does not suit it. For the bool row, 7 taken as a
// truth value would equal the default true, so the warning is what proves the refusal. For the
// large int, 9,000,000,000 is above INT_MAX, and cutting it to 32 bits would give 410,065,408
// instead of the default 5.
INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFileDamagedRow,
    ::testing::Values(
        DamagedRow{"IntTagOverText", "('k', 'int', '12')", [] { EXPECT_EQ(SaveFile::GetInt("k", 5), 5); },
                   "damaged value (type tag \"int\" over a text value)",
                   [] {
                       SaveFile::SetInt("k", 6);
                       EXPECT_EQ(SaveFile::GetInt("k", 5), 6);
                   }},
        DamagedRow{"BoolOtherThanZeroOrOne", "('k', 'bool', 7)", [] { EXPECT_TRUE(SaveFile::GetBool("k", true)); },
                   "damaged value", [] {
                       SaveFile::SetBool("k", false);
                       EXPECT_FALSE(SaveFile::GetBool("k", true));
                   }},
        DamagedRow{"UnknownTag", "('k', 'colour', 1)", [] { EXPECT_EQ(SaveFile::GetInt("k", 5), 5); },
                   "unknown type tag \"colour\"", [] {
                       SaveFile::SetInt("k", 6);
                       EXPECT_EQ(SaveFile::GetInt("k", 5), 6);
                   }},
        DamagedRow{"DateBeforeTheCalendar", "('k', 'datetime', -5)",
                   [] { EXPECT_EQ(SaveFile::GetDateTime("k", DateTime(3)).Ticks(), 3); }, "outside the calendar",
                   [] {
                       // The damaged row held -5 ticks, below the earliest date at 0; 4 is a valid
                       // count and differs from the default of 3, so the check shows that the
                       // overwrite worked.
                       SaveFile::SetDateTime("k", DateTime(4));
                       EXPECT_EQ(SaveFile::GetDateTime("k", DateTime(3)).Ticks(), 4);
                   }},
        DamagedRow{"FloatTagOverNull", "('k', 'float', NULL)", [] { EXPECT_EQ(SaveFile::GetFloat("k", 2.f), 2.f); },
                   "over a null value", [] {
                       SaveFile::SetFloat("k", 0.75f);
                       EXPECT_EQ(SaveFile::GetFloat("k", 2.f), 0.75f);
                   }},
        DamagedRow{"JsonThatDoesNotParse", "('k', 'json', '{\"a\":')",
                   [] { EXPECT_EQ(SaveFile::GetJson("k", json::object()), json::object()); }, "does not parse",
                   [] {
                       // Overwriting must work without parsing the old text, which breaks off
                       // after the colon.
                       SaveFile::SetJson("k", json{{"a", 2}});
                       EXPECT_EQ(SaveFile::GetJson("k", json()), (json{{"a", 2}}));
                   }},
        DamagedRow{"JsonNestedTooDeep",
                   "('k', 'json', '{\"a\": " + std::string(60'000, '[') + std::string(60'000, ']') + "}')",
                   [] { EXPECT_EQ(SaveFile::GetJson("k", json::object()), json::object()); },
                   "nested deeper than 64 levels", [] {
                       SaveFile::SetJson("k", json{{"a", 3}});
                       EXPECT_EQ(SaveFile::GetJson("k", json()), (json{{"a", 3}}));
                   }},
        DamagedRow{"IntTooLargeForAnInt", "('k', 'int', 9000000000)", [] { EXPECT_EQ(SaveFile::GetInt("k", 5), 5); },
                   "too large for an int", [] {
                       SaveFile::SetInt("k", 6);
                       EXPECT_EQ(SaveFile::GetInt("k", 5), 6);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- writes that cannot land ---------------------------------------------------------------

TEST_F(SaveFileTest, AValueTheFileCannotHoldIsRefusedWithAnErrorAndTheOldValueKept) {
    SaveFile::SetFloat("f", 0.5f);
    SaveFile::SetJson("j", json{{"ok", true}});

    // SQLite stores a NaN as NULL, which would later read as a damaged float, so the setter has to
    // turn it away before it reaches the file.
    EXPECT_FALSE(SaveFile::SetFloat("f", std::nanf("")));
    EXPECT_TRUE(LogContains("refused to write NaN under key \"f\""));
    // The bytes FF FE are not valid UTF-8, and the JSON library by default throws when it has to
    // write such text out. The setter has to turn that into an error line and a false result.
    EXPECT_FALSE(SaveFile::SetJson("j", json{{"name", std::string("\xff\xfe")}}));
    EXPECT_TRUE(LogContains("could not write key \"j\""));
    // One line for each refusal, so neither write was reported twice.
    EXPECT_EQ(Errors(), 2u);

    EXPECT_EQ(SaveFile::GetFloat("f", 0.f), 0.5f);
    EXPECT_EQ(SaveFile::GetJson("j", json()), (json{{"ok", true}}));
    // The reads above could have been answered from memory; after the restart they show that the
    // file kept the old values too.
    Restart();
    EXPECT_EQ(SaveFile::GetFloat("f", 0.f), 0.5f);
    EXPECT_EQ(SaveFile::GetJson("j", json()), (json{{"ok", true}}));
}

// --- nesting and copies --------------------------------------------------------------------

std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST_F(SaveFileTest, StoredJsonNestedPastTheLimitReadsAsTheDefaultWithOneWarning) {
    SaveFile::SetInt("other", 1);  // makes the file
    SaveFile::Reopen();
    // Nested(2) gives "[[]]", so the argument is the exact number of levels. The three rows stand
    // at the limit, one level past it, and far beyond it. They are inserted by SQL so that no
    // setter has a say in them.
    Testing::Sql(file(), "INSERT INTO kv (key, type, value) VALUES ('at', 'json', '" + Nested(kMaxJsonDepth) +
                             "'), ('past', 'json', '" + Nested(kMaxJsonDepth + 1) + "'), ('deep', 'json', '" +
                             Nested(60000) + "')");
    // The limit itself is still allowed. Comparing the text from dump() checks that every level
    // survived the parse.
    EXPECT_EQ(SaveFile::GetJson("at", json()).dump(), Nested(kMaxJsonDepth));
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_EQ(SaveFile::GetJson("past", json::object()), json::object());
    EXPECT_EQ(SaveFile::GetJson("deep", json::object()), json::object());
    // One warning each for "past" and "deep", and still none for "at".
    EXPECT_EQ(Warnings(), 2u);
    // The message spells out 64 while the rows are built from kMaxJsonDepth, so the two have to
    // agree.
    EXPECT_TRUE(LogContains("key \"deep\" holds JSON nested deeper than 64 levels"));
}

TEST_F(SaveFileTest, CopyKeyKeepsTheRowExactlyAsStoredDamagedOrNot) {
    SaveFile::SetInt("other", 1);
    SaveFile::Reopen();
    // Three values that a parse and rewrite would change or lose: JSON text with odd spacing that
    // breaks off, a blob, and a NULL, all tagged as JSON.
    Testing::Sql(file(), "INSERT INTO kv (key, type, value) VALUES ('text', 'json', ' {\"a\" :  [1, '), "
                         "('blob', 'json', X'00FF10'), ('null', 'json', NULL)");
    SaveFile::SetInt("int", 7);
    for (const char* key : {"text", "blob", "null", "int"}) {
        const std::string to = std::string(key) + "_copy";
        // The target already exists with another type, so the copy has to replace both its tag and
        // its value.
        SaveFile::SetString(to, "old");
        EXPECT_TRUE(SaveFile::CopyKey(key, to)) << key;
    }
    const auto rows = [&] {
        // quote() writes each value as an SQL literal, which keeps a NULL, a blob and a piece of
        // text apart in the result and shows the spacing exactly.
        return Testing::Sql(file(), "SELECT key, type, quote(value) FROM kv WHERE key != 'other' ORDER BY key");
    };
    const Testing::Rows expected = {
        {"blob", "json", "X'00FF10'"},  {"blob_copy", "json", "X'00FF10'"}, {"int", "int", "7"},
        {"int_copy", "int", "7"},       {"null", "json", "NULL"},           {"null_copy", "json", "NULL"},
        {"text", "json", "' {\"a\" :  [1, '"}, {"text_copy", "json", "' {\"a\" :  [1, '"},
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(SaveFile::GetInt("int_copy", 0), 7) << "the copy reads as the original in this run";
    Restart();
    // The same rows again after a restart, so opening the file does not repair, rewrite or drop
    // the damaged ones.
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(Errors(), 0u);

    // A missing source makes the copy fail with an error line, and the target must keep its 7
    // instead of being cleared.
    EXPECT_FALSE(SaveFile::CopyKey("absent", "int_copy"));
    EXPECT_TRUE(LogContains("cannot copy key \"absent\""));
    EXPECT_EQ(SaveFile::GetInt("int_copy", 0), 7);
}

}  // namespace

// --- writes that land together -----------------------------------------------------------------

TEST_F(SaveFileTest, WritesInABatchReachTheFileTogetherWhenItEnds) {
    // Lands before the batch starts, so the outside query has an old value to find.
    SaveFile::SetInt("count", 1);
    {
        SaveFile::Batch together;
        SaveFile::SetInt("count", 2);
        SaveFile::SetJsonText("record", R"({"looks":2})");
        {
            SaveFile::Batch inner;  // joins the outer one
            // The end of the inner batch must not write anything out: the query below still finds
            // just the old row, without "other".
            SaveFile::SetInt("other", 7);
        }
        // Reads see the new values at once; another reader of the file sees none of them yet.
        EXPECT_EQ(SaveFile::GetInt("count", 0), 2);
        // The outside connection reads while the batch is open. It is expected to get the last
        // committed state at once, not to fail or wait.
        EXPECT_EQ(Testing::Sql(file(), "SELECT key, value FROM kv ORDER BY key"), (Testing::Rows{{"count", "1"}}));
    }
    // All three rows appear once the outer batch has ended, including the one written in the inner
    // batch.
    EXPECT_EQ(Testing::Sql(file(), "SELECT key, value FROM kv ORDER BY key"),
              (Testing::Rows{{"count", "2"}, {"other", "7"}, {"record", R"({"looks":2})"}}));
}
