/*
 * Exercises ReadSmallFile with a byte limit against files on disk: one that fits comes back whole,
 * and the others yield a status, with the message and the absence of bytes checked for most of
 * them. MissingOrRegularFile and IsFifo are then asked about the same odd paths, so the three
 * answers can be compared. Each test writes into the fixture's own temporary folder, and its paths
 * are built from there.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/FileRead.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;
using Testing::OddFile;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return (dir_.path() / name).string(); }
    Testing::TempDir dir_;
};

TEST_F(FileReadTest, ARegularFileWithinTheBoundIsReadWholeAndOnePastItIsRefused) {
    // Ten NUL bytes sit exactly on the limit, and a reader that stopped at the first NUL would
    // return an empty string here.
    std::ofstream(Path("exact"), std::ios::binary) << std::string(10, '\0');
    std::ofstream(Path("over"), std::ios::binary) << std::string(11, 'x');
    std::ofstream(Path("empty"), std::ios::binary);
    const auto exact = ReadSmallFile(Path("exact"), 10);
    ASSERT_TRUE(exact) << exact.problem;
    EXPECT_EQ(exact.bytes, std::string(10, '\0'));
    // Success does not depend on having bytes: an empty file still converts to true.
    EXPECT_TRUE(ReadSmallFile(Path("empty"), 10));
    const auto over = ReadSmallFile(Path("over"), 10);
    EXPECT_EQ(over.status, FileReadStatus::TooLarge);
    EXPECT_EQ(over.problem, Path("over") + " is larger than 10 bytes");
    EXPECT_TRUE(over.bytes.empty());
    const auto missing = ReadSmallFile(Path("missing"), 10);
    EXPECT_EQ(missing.status, FileReadStatus::Missing);
    // A path whose parent folder does not exist gets the same status as an absent file.
    EXPECT_EQ(ReadSmallFile(Path("missing/below"), 10).status, FileReadStatus::Missing);
}

TEST_F(FileReadTest, AnythingButASmallRegularFileIsReportedNamingItWithoutWaitingOrReading) {
    const struct {
        OddFile kind;
        FileReadStatus status;
        const char* problem;
    } cases[] = {
        {OddFile::Folder, FileReadStatus::NotRegular, " is a folder, not a file"},
        {OddFile::Fifo, FileReadStatus::NotRegular, " is not a regular file"},
        {OddFile::DevZero, FileReadStatus::NotRegular, " is not a regular file"},
        {OddFile::IoError, FileReadStatus::Failed, " cannot be read: Input/output error"},
        {OddFile::Huge, FileReadStatus::TooLarge, " is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.kind));
        const std::string path = Path(ToString(c.kind));
        Testing::PutOddFile(path, c.kind);
        // 1 << 20 is 1048576, the figure in the Huge row's message.
        const auto read = ReadSmallFile(path, 1 << 20);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.problem, path + c.problem);
        EXPECT_TRUE(read.bytes.empty());
        // IoError and Huge pass this check although ReadSmallFile refuses both, so a true result
        // does not promise a successful read.
        EXPECT_EQ(MissingOrRegularFile(path), c.kind == OddFile::IoError || c.kind == OddFile::Huge);
        EXPECT_EQ(IsFifo(path), c.kind == OddFile::Fifo);
    }
    EXPECT_TRUE(MissingOrRegularFile(Path("missing")));
    EXPECT_FALSE(IsFifo(Path("missing")));
}

}  // namespace
