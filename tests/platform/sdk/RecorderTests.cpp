#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform::Sdk;

namespace {

class RecorderFile : public Testing::EngineFixture {};

TEST_F(RecorderFile, WritesEachRecordAsALineAsItArrives) {
    Recorder::Get().Add("firebase", "event", "level_start", {{"level_id", std::string("0001")}, {"n", std::int64_t{3}}});
    std::ifstream in(dataDir() / "backends" / "firebase.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, R"({"t":0.0,"kind":"event","name":"level_start","params":[["level_id","0001"],["n",3]]})");
}

TEST_F(RecorderFile, AFullDiskIsReportedOnceAndTheRecordsStayInMemory) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::filesystem::create_directories(dataDir() / "backends");
    std::filesystem::create_symlink("/dev/full", dataDir() / "backends" / "firebase.jsonl");
    for (int i = 0; i < 3; ++i) Recorder::Get().Add("firebase", "event", "e" + std::to_string(i));
    Recorder::Get().Add("appsflyer", "event", "still_written");

    EXPECT_EQ(Recorder::Get().Records().size(), 4u);
    EXPECT_EQ(engine().log().Count("Recorder: cannot write"), 1u);
    EXPECT_TRUE(LogContains("firebase.jsonl; this back end's records are kept in memory only from here on"));
    std::ifstream other(dataDir() / "backends" / "appsflyer.jsonl");
    std::string line;
    EXPECT_TRUE(std::getline(other, line));
}

TEST_F(RecorderFile, AFifoInPlaceOfABackEndFileIsReportedOnceInsteadOfWaitedOn) {
    Testing::PutOddFile(dataDir() / "backends" / "firebase.jsonl", Testing::OddFile::Fifo);
    for (int i = 0; i < 2; ++i) Recorder::Get().Add("firebase", "event", "e" + std::to_string(i));
    EXPECT_EQ(Recorder::Get().Records().size(), 2u);
    EXPECT_EQ(engine().log().Count("Recorder: cannot write"), 1u);
}

}  // namespace
