/*
 * Checks the typed key-value preferences at three levels: in the running program, after a restart,
 * and in the database file as a separate query sees it. The fixture counts the warnings and errors
 * in the engine's log, so a test can demand silence as well as a message. Setters and getters go
 * through the store, while direct SQL on prefs.db shows what has really been written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "StoreTestSupport.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class PlayerPrefsTest : public Testing::EngineFixture {
protected:
    std::size_t Warnings() { return Testing::LinesAt(engine().log(), LogLevel::Warning); }
    std::size_t Errors() { return Testing::LinesAt(engine().log(), LogLevel::Error); }
};

TEST_F(PlayerPrefsTest, AnAbsentKeyReadsAsZeroEmptyOrTheGivenDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("level_setup_count"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetString("popup_skin_ads_id_shown"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("level_setup_count", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("other_games", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("level_setup_count"));
    // An absent key is an ordinary case, so falling back to the default must not log anything.
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    PlayerPrefs::SetInt("theme_party_unlock_4", 1);
    PlayerPrefs::SetInt("negative", -12);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::SetString("clone_char_7_2", "1,5_-3,25");
    PlayerPrefs::SetString("empty", "");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("theme_party_unlock_4"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -12);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);
    EXPECT_EQ(PlayerPrefs::GetString("clone_char_7_2"), "1,5_-3,25");
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default "d" must not appear: a stored empty string is a value, not an absent key.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
    EXPECT_EQ(Errors() + Warnings(), 0u);
}

TEST_F(PlayerPrefsTest, AKeyOfAnotherTypeReadsAsTheDefaultWithOneWarningEach) {
    PlayerPrefs::SetString("s", "12");
    PlayerPrefs::SetFloat("f", 1.f);
    PlayerPrefs::SetInt("i", 1);
    // The text "12" could be converted to a number, but the getter does not convert and answers 4.
    EXPECT_EQ(PlayerPrefs::GetInt("s", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("f", 4), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 4.f), 4.f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    // Four mismatched reads give four warnings. Key "i" is read wrongly twice and warns twice, so
    // the count is per read and not per key.
    EXPECT_EQ(Warnings(), 4u);
    EXPECT_TRUE(LogContains("Preferences: key \"s\" holds a string, not an int; using the default"));
    EXPECT_TRUE(LogContains("Preferences: key \"i\" holds an int, not a float"));
    EXPECT_EQ(PlayerPrefs::GetString("s"), "12");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllHoldAfterARestart) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    // The store must still accept writes after everything was deleted and the file opened again.
    PlayerPrefs::SetInt("c", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
}

TEST_F(PlayerPrefsTest, IsAStoreApartFromTheSaveFile) {
    SaveFile::SetInt("gold", 10);
    PlayerPrefs::SetInt("gold", 20);
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 20);
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(SaveFile::GetInt("gold", 0), 10);
    // DeleteAll() empties the table but leaves it in place, so the count query still works and
    // answers 0.
    EXPECT_EQ(Testing::Sql(dataDir() / "prefs.db", "SELECT count(*) FROM kv"), (Testing::Rows{{"0"}}));
    EXPECT_EQ(Testing::Sql(dataDir() / "save.db", "SELECT value FROM kv WHERE key = 'gold'"), (Testing::Rows{{"10"}}));
}

TEST_F(PlayerPrefsTest, ANaNFloatIsRefusedWithAnErrorAndTheOldValueKept) {
    PlayerPrefs::SetFloat("f", 0.25f);
    // The refusal shows in the return value and in one error line, and 0.25 must stay readable.
    EXPECT_FALSE(PlayerPrefs::SetFloat("f", std::nanf("")));
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.25f);
}

}  // namespace

TEST_F(PlayerPrefsTest, WritesInABatchReachTheFileTogetherWhenItEnds) {
    // Written before the batch, so the outside reader has an old value to see while the batch is
    // open.
    PlayerPrefs::SetInt("tv_remote_a", 1);
    const auto rows = [&] { return Testing::Sql(dataDir() / "prefs.db", "SELECT key, value FROM kv ORDER BY key"); };
    {
        // The batch lasts as long as this object, and the closing brace is what lets the writes
        // land, so the inner scope is needed.
        PlayerPrefs::Batch together;
        PlayerPrefs::SetString("tv_remote_a", "2");
        PlayerPrefs::SetString("tv_remote_b", "{\"x\":1}");
        // Reads see the new values at once; another reader of the file sees none of them yet.
        EXPECT_EQ(PlayerPrefs::GetString("tv_remote_b"), "{\"x\":1}");
        EXPECT_EQ(rows(), (Testing::Rows{{"tv_remote_a", "1"}}));
    }
    EXPECT_EQ(rows(), (Testing::Rows{{"tv_remote_a", "2"}, {"tv_remote_b", "{\"x\":1}"}}));
    // Reopening makes the next read come from the file instead of from anything the store still
    // held.
    PlayerPrefs::Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("tv_remote_a"), "2");
    EXPECT_EQ(Errors(), 0u);
}
