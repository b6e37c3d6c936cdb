/*
 * Pins down the binary file in which NotificationFileStore keeps queued notifications: its exact
 * bytes, an older version of it, damaged content and writes that fail. Records are made by a
 * NotificationPlatform, wrapped as queue entries and written; Read takes the platform again to
 * make new records from the bytes. A refused file shows as an empty result plus one log line of
 * level Exception, so tests that go through several bad files clear the log between rounds and
 * count again.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/os/NotificationFileStore.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;
using namespace Platform::Os;

namespace {

// Takes ints because a value such as 0xff would be a narrowing error in a list of signed chars.
// Appending one by one also keeps zero bytes, at which a plain C string would end.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string Hex(const std::string& bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Without this step a byte such as 0xc8 would be negative where char is signed, and the
        // shift would index in front of the digits. As unsigned, 0xc8 gives 12 and 8, so "c8".
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Eight bytes, lowest first, whatever the byte order of the machine: 1234 is 0x04d2 and becomes d2
// 04 followed by six zeros. The shift works on the unsigned value, so -1 gives eight bytes of ff.
std::string Le64(std::int64_t v) {
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(static_cast<std::uint64_t>(v) >> (8 * i)));
    return out;
}

class FileStoreTest : public Testing::EngineFixture {
protected:
    std::filesystem::path File() const { return dataDir() / "notifications.bin"; }

    QueuedNotificationPtr Entry(std::optional<int> id, std::string title, std::optional<int> badge = {},
                                DateTime time = DateTime::FromParts(2026, 1, 6, 6, 0, 0, DateTime::Kind::Local)) {
        // The group is not set here: it comes from the platform's default channel, so a test that
        // wants one sets that channel before calling this, or sets the group on the record
        // afterwards.
        auto record = platform_.CreateNotification();
        record->SetId(id);
        record->SetTitle(std::move(title));
        record->SetBadgeNumber(badge);
        record->SetDeliveryTime(time);
        auto entry = std::make_shared<QueuedNotification>();
        entry->Notification = record;
        return entry;
    }

    // Stream buffer iterators take every byte, including spaces and zeros. A file that cannot be
    // opened gives an empty string.
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Puts bytes on disk without going through the store, so a test can plant content that the
    // store itself would not write.
    void WriteFile(const std::string& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::size_t ExceptionLines() {
        std::size_t n = 0;
        // The comparison adds 0 or 1, so only lines of level Exception count and ordinary log
        // lines do not disturb the tests.
        for (const auto& line : engine().log().Lines()) n += line.level == LogLevel::Exception;
        return n;
    }

    NotificationPlatform platform_;
    // File() runs while the object is being built. It can, because the base fixture is constructed
    // before the members of this class, and the data folder must be known by then.
    NotificationFileStore store_{File()};
};

TEST_F(FileStoreTest, OneRecordIsWrittenInTheStoredLayoutByteForByte) {
    platform_.SetDefaultChannelId("6h");
    const DateTime time = DateTime::FromParts(2026, 1, 6, 6, 0, 0, DateTime::Kind::Local);
    store_.Write({Entry(5, "Hi", std::nullopt, time)});
    const std::string expected = Bytes({0x01,                    // version
                                        0x01, 0x00, 0x00, 0x00,  // count
                                        0x01,                    // has id
                                        0x05, 0x00, 0x00, 0x00,  // id
                                        0x02, 'H', 'i',          // title
                                        0x00,                    // body
                                        0x00,                    // subtitle
                                        0x02, '6', 'h',          // group
                                        0x00,                    // data
                                        0x00}) +                 // has badge
                                 Le64(time.Ticks());
    // 28 bytes in all: 20 up to the badge flag, then 8 for the ticks. With no badge, the flag is
    // followed directly by the time. Hex makes a mismatch readable.
    EXPECT_EQ(Hex(ReadFile()), Hex(expected));
}

TEST_F(FileStoreTest, AnUnnumberedRecordWritesNoIdAndABadgeAndLongTextsFollowTheirFields) {
    // 200 is past 127, the most that one length byte can hold. The low seven bits, 72, are written
    // with the top bit set as c8, and the rest, 1, follows as 01.
    auto entry = Entry(std::nullopt, std::string(200, 'x'), 3);
    entry->Notification->SetData("d");
    store_.Write({entry});
    const std::string bytes = ReadFile();
    // version, count, has id 0, then the title's two-byte length 200 = c8 01.
    EXPECT_EQ(Hex(bytes.substr(0, 8)), "01 01 00 00 00 00 c8 01");
    // The title starts after 8 bytes: version 1, count 4, id flag 1 and length 2. With no id there
    // are no id bytes after the flag.
    const std::string tail = bytes.substr(8 + 200);
    EXPECT_EQ(Hex(tail.substr(0, 10)), "00 00 00 01 64 01 03 00 00 00") << "body, subtitle, group, data \"d\", badge 3";
    EXPECT_EQ(tail.size(), 10u + 8u);
}

TEST_F(FileStoreTest, WhatIsWrittenReadsBackAsNewRecordsOfThePlatform) {
    const DateTime time = DateTime::FromParts(2026, 1, 6, 18, 0, 0, DateTime::Kind::Local);
    auto a = Entry(7, "Hungry", 2, time);
    a->Notification->SetBody("Feed me");
    a->Notification->SetGroup("18h");
    a->Notification->SetData("payload");
    // The second entry has neither id nor badge, to show that absent values come back as absent
    // and not as 0.
    store_.Write({a, Entry(std::nullopt, "Two")});
    const auto read = store_.Read(platform_);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    const auto& r = *read->at(0);
    EXPECT_EQ(r.Id(), 7);
    EXPECT_EQ(r.Title(), "Hungry");
    EXPECT_EQ(r.Body(), "Feed me");
    EXPECT_EQ(r.Group(), "18h");
    EXPECT_EQ(r.Data(), "payload");
    EXPECT_EQ(r.BadgeNumber(), 2);
    EXPECT_EQ(r.DeliveryTime(), time);
    // The file has no field for the scheduled mark, so a record that was read counts as not
    // scheduled until someone schedules it.
    EXPECT_FALSE(r.Scheduled());
    EXPECT_EQ(read->at(1)->Id(), std::nullopt);
    EXPECT_EQ(read->at(1)->BadgeNumber(), std::nullopt);
}

TEST_F(FileStoreTest, AFileOfVersionZeroIsReadWithoutTheDataTexts) {
    // By field: no id, title "T", empty body and subtitle, group "6h", no badge, then the ticks.
    // Version 1 would have a data text between the group and the badge flag.
    const std::string record = Bytes({0x00, 0x01, 'T', 0x00, 0x00, 0x02, '6', 'h', 0x00}) + Le64(1234);
    // The same record comes twice because a reader that looked for a data text would be out of
    // step by the second one, which is the one checked below.
    WriteFile(Bytes({0x00, 0x02, 0x00, 0x00, 0x00}) + record + record);
    const auto read = store_.Read(platform_);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ(read->at(1)->Title(), "T");
    EXPECT_EQ(read->at(1)->Data(), "");
    EXPECT_EQ(read->at(1)->DeliveryTime()->Ticks(), 1234);
}

TEST_F(FileStoreTest, NoFileGivesNoListAndNoLine) {
    // A missing file is an ordinary state, not damage: the caller sees an empty result, and the
    // log stays quiet.
    EXPECT_FALSE(store_.Read(platform_));
    EXPECT_EQ(ExceptionLines(), 0u);
}

// A damaged file never sizes anything by the counts it holds: it gives no list and one line.
TEST_F(FileStoreTest, ADamagedFileGivesNoListAndOneLine) {
    // A valid version 1 record whose first 8 bytes are everything before the time. The cases cut
    // it at 12 to leave half of the time, or at 8 to put another time behind it.
    const std::string good = Bytes({0x00, 0x01, 'T', 0x00, 0x00, 0x00, 0x00, 0x00}) + Le64(0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Lengths carry seven bits per byte. ff ff ff 7f is 268435455 with one byte left to read. A
    // fifth byte may add only four bits, so 10 there is too much, while ff ff ff ff 0f fits 32
    // bits but is -1 when signed. The count 7fffffff is about two billion with one record behind
    // it, so the reader must run out of bytes and not reserve room first.
    const std::vector<Case> cases = {
        {"empty", "", "ends early"},
        {"count cut short", Bytes({0x01, 0x01, 0x00}), "ends early"},
        {"negative count", Bytes({0x01, 0xff, 0xff, 0xff, 0xff}), "count is negative"},
        {"count past the records", Bytes({0x01, 0xff, 0xff, 0xff, 0x7f}) + good, "ends early"},
        {"record cut short", Bytes({0x01, 0x01, 0x00, 0x00, 0x00}) + good.substr(0, 12), "ends early"},
        {"length past the bytes left", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x7f, 'T'}),
         "past the end"},
        {"length over five bytes", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "over-long"},
        {"fifth length byte too large", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x10}),
         "over-long"},
        {"negative length", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x0f}), "negative"},
        {"time before the calendar", Bytes({0x01, 0x01, 0x00, 0x00, 0x00}) + good.substr(0, 8) + Le64(-1),
         "outside the calendar"},
        // The texts go on to the OS and to JSON writers, which throw on anything but UTF-8.
        {"title not UTF-8", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0xff, 0, 0, 0, 0, 0}) + Le64(0),
         "not valid UTF-8"},
        {"over-long form in the body", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xc0, 0xaf, 0, 0, 0, 0}) + Le64(0),
         "not valid UTF-8"},
        {"surrogate in the group", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0x03, 0xed, 0xa0, 0x80, 0, 0}) + Le64(0),
         "not valid UTF-8"},
        {"sequence cut in the data", Bytes({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0x02, 0xe2, 0x82, 0}) + Le64(0),
         "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the lines of earlier rounds would add up and the count of one would fail
        // from the second round on.
        engine().log().Clear();
        WriteFile(c.bytes);
        EXPECT_FALSE(store_.Read(platform_));
        // An ASSERT, because the check after it takes the last line of the log.
        ASSERT_EQ(ExceptionLines(), 1u);
        EXPECT_NE(engine().log().Lines().back().text.find(c.problem), std::string::npos)
            << engine().log().Lines().back().text;
    }
}

TEST_F(FileStoreTest, ValidUtf8OfEveryLengthIsReadBack) {
    // These cover two, three and four bytes. U+FFFD often marks a decoding error but is a valid
    // character itself, so it must pass, and U+10FFFF is the last code point there is. The space
    // before the 5 is needed: a hex escape takes every hex digit that follows, so "\xac5" would be
    // read as one escape.
    const std::string texts[] = {"caf\xc3\xa9", "\xe2\x82\xac 5", "\xf0\x9f\x8d\xb0", "\xef\xbf\xbd", "\xf4\x8f\xbf\xbf"};
    for (const auto& text : texts) {
        SCOPED_TRACE(Hex(text));
        // Encode gives the bytes without touching the disk, so this round trip does not depend on
        // how Write replaces files.
        WriteFile(NotificationFileStore::Encode({Entry(1, text)}));
        const auto records = store_.Read(platform_);
        ASSERT_TRUE(records);
        ASSERT_EQ(records->size(), 1u);
        EXPECT_EQ((*records)[0]->Title(), text);
    }
    // The log is not cleared inside the loop, so this one check speaks for all the texts.
    EXPECT_EQ(ExceptionLines(), 0u);
}

// Whatever stands in the file's place, reading it neither waits nor fills the memory: one line
// naming the file, and no list.
TEST_F(FileStoreTest, AnythingButASmallRegularFileGivesNoListAndOneLineNamingIt) {
    for (const auto kind : {Testing::OddFile::Folder, Testing::OddFile::Fifo, Testing::OddFile::DevZero,
                            Testing::OddFile::IoError, Testing::OddFile::Huge}) {
        SCOPED_TRACE(Testing::ToString(kind));
        engine().log().Clear();
        Testing::PutOddFile(File(), kind);
        EXPECT_FALSE(store_.Read(platform_));
        ASSERT_EQ(ExceptionLines(), 1u);
        // The path has to be in the message, as nothing else would tell a reader of the log which
        // file was refused.
        EXPECT_NE(engine().log().Lines().back().text.find(File().string()), std::string::npos)
            << engine().log().Lines().back().text;
    }
}

TEST_F(FileStoreTest, WritingReplacesTheFileWholeSoAReaderOfTheOldOneStillSeesAllOfIt) {
    store_.Write({Entry(1, "old")});
    const std::string before = ReadFile();
    std::ifstream open(File(), std::ios::binary);  // a file truncated in place would empty under it
    store_.Write({Entry(2, "new"), Entry(3, "newer")});
    // This stream was opened before the second write and is read after it. If the new content is
    // put beside the file and then renamed over it, the open stream keeps the old one; rewriting
    // in place would show it new or missing bytes.
    const std::string seen{std::istreambuf_iterator<char>(open), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Hex(seen), Hex(before));
    EXPECT_EQ(store_.Read(platform_)->size(), 2u);
    // After a successful write the temporary file must be gone, having become the real one.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST_F(FileStoreTest, AWriteThatCannotFinishLeavesThePreviousListAndOneLine) {
    store_.Write({Entry(1, "kept")});
    // The temporary file cannot be made (a folder that is not empty stays in its place).
    std::filesystem::create_directories(File().string() + ".tmp/inside");
    ::testing::internal::CaptureStderr();
    // Each of the five writes fails at the temporary file, before the real one is touched, which
    // is why the list read at the end is still the first.
    for (int i = 0; i < 5; ++i) store_.Write({Entry(2, "lost")});
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Said once, and also on the error stream: the log file may be on the same full disk.
    EXPECT_EQ(ExceptionLines(), 1u);
    // One line end means one message on the error stream for all five failures, with nothing else
    // printed while the capture ran.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot write " + File().string() + ".tmp"), std::string::npos) << said;
    const auto read = store_.Read(platform_);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ(read->at(0)->Title(), "kept");
}

}  // namespace
