/*
 * Checks that FilePrefs keeps each text in a file of its own in the data folder, named "tv_" plus
 * the key, and how it answers when a key or file cannot be used. The tests compare the stored
 * bytes with what is read back and count the log lines. Throughout, a failed read gives the
 * caller's default and a failed write gives false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TevoSDK/FilePrefs.h"
#include "platform/engine/Device.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using Tevo::FilePrefs;

namespace {

class FilePrefsTest : public Testing::EngineFixture {
protected:
    std::string ReadFile(const std::filesystem::path& path) {
        // Binary mode, so that line ends and zero bytes are compared as they were stored.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(FilePrefsTest, ATextRoundTripsThroughTheKeysFile) {
    EXPECT_EQ(FilePrefs::GetString("install_id", "none"), "none");
    using namespace std::string_literals;
    // The `s` suffix keeps the zero byte and the text after it; a plain literal would stop at
    // "two".
    const std::string value = "line one\r\nline two\0end"s;
    ASSERT_TRUE(FilePrefs::SetString("install_id", value));
    EXPECT_EQ(ReadFile(dataDir() / "tv_install_id"), value);
    EXPECT_EQ(FilePrefs::GetString("install_id", "none"), value);
}

TEST_F(FilePrefsTest, WritingReplacesTheWholeContent) {
    ASSERT_TRUE(FilePrefs::SetString("k", "a long first value"));
    ASSERT_TRUE(FilePrefs::SetString("k", "short"));
    EXPECT_EQ(FilePrefs::GetString("k", ""), "short");
    ASSERT_TRUE(FilePrefs::SetString("k", ""));
    EXPECT_EQ(FilePrefs::GetString("k", "default"), "");  // an empty file is an empty text
}

TEST_F(FilePrefsTest, AKeyThatWouldLeaveTheFolderIsRefused) {
    using namespace std::string_literals;
    for (const std::string& key : {"../escape"s, "sub/key"s, "..\\escape"s, ".."s, "a\0b"s}) {
        SCOPED_TRACE(key);
        engine().log().Clear();
        EXPECT_FALSE(FilePrefs::SetString(key, "x"));
        EXPECT_EQ(FilePrefs::GetString(key, "default"), "default");
        // One line for the refused write and one for the refused read, as the log is cleared for
        // each key.
        EXPECT_EQ(engine().log().Count("[TevoSDK] FilePrefs."), 2u);
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir().parent_path() / "escape"));
    EXPECT_TRUE(std::filesystem::is_empty(dataDir()));
    // Dots inside a plain name are fine.
    EXPECT_TRUE(FilePrefs::SetString("v1.2..3", "x"));
    EXPECT_EQ(FilePrefs::GetString("v1.2..3", ""), "x");
}

TEST_F(FilePrefsTest, AValueFileThatIsNotASmallRegularFileGivesTheDefaultAndOneLine) {
    for (const auto kind : {Testing::OddFile::Fifo, Testing::OddFile::DevZero, Testing::OddFile::IoError,
                            Testing::OddFile::Huge}) {
        SCOPED_TRACE(Testing::ToString(kind));
        engine().log().Clear();
        Testing::PutOddFile(dataDir() / "tv_k", kind);
        EXPECT_EQ(FilePrefs::GetString("k", "default"), "default");
        // Searched by the file's full path, so the single line has to name the file.
        EXPECT_EQ(engine().log().Count((dataDir() / "tv_k").string()), 1u);
    }
}

TEST_F(FilePrefsTest, FailuresGiveTheDefaultOrFalse) {
    // A folder where the value file belongs makes both the read and the write fail.
    std::filesystem::create_directory(dataDir() / "tv_folder");
    EXPECT_EQ(FilePrefs::GetString("folder", "default"), "default");
    EXPECT_FALSE(FilePrefs::SetString("folder", "x"));

    // Without a data path there is no folder to hold any key.
    Platform::Device::Get().persistentDataPath.clear();
    EXPECT_EQ(FilePrefs::GetString("k", "default"), "default");
    EXPECT_FALSE(FilePrefs::SetString("k", "x"));
}

}  // namespace
