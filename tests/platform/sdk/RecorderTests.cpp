/*
 * Checks that what goes into Recorder::Add comes out again in two places: a JSON-lines file per
 * back end under dataDir()/backends, and the record list with its tallies in memory. The tests add
 * records directly, from stage hooks or from a component being destroyed, then read the files back
 * through FileLines or NamesInFile. TreeLine builds the expected text separately with nlohmann's
 * ordered JSON, so the recorder's own output is never its own reference. The later tests vary the
 * moment a record arrives, up to a process killed between frames.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform::Sdk;
using Platform::Stage;

namespace {

class RecorderFile : public Testing::EngineFixture {};

// No frame runs between Add and the read, so the line has to be in the file by the time Add
// returns. Params are written as an array of pairs, which keeps their order and lets a key occur
// more than once.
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
    // Opening /dev/full works but each write to it fails with "no space left", so the failure
    // comes at the write and not at the open. The folder has to exist before the link can be made
    // in it.
    std::filesystem::create_symlink("/dev/full", dataDir() / "backends" / "firebase.jsonl");
    for (int i = 0; i < 3; ++i) Recorder::Get().Add("firebase", "event", "e" + std::to_string(i));
    // A second back end shows that the failure stays with the file it happened on.
    Recorder::Get().Add("appsflyer", "event", "still_written");

    // Three records from the failing back end and one from the other make 4, though three writes
    // failed and only one line was logged.
    EXPECT_EQ(Recorder::Get().Records().size(), 4u);
    EXPECT_EQ(engine().log().Count("Recorder: cannot write"), 1u);
    EXPECT_TRUE(LogContains("firebase.jsonl; this back end's records are kept in memory only from here on"));
    std::ifstream other(dataDir() / "backends" / "appsflyer.jsonl");
    std::string line;
    EXPECT_TRUE(std::getline(other, line));
}

// A plain open of a fifo for writing blocks until a reader turns up, and none does here, so a
// recorder that waited would hang this test instead of failing an expectation.
TEST_F(RecorderFile, AFifoInPlaceOfABackEndFileIsReportedOnceInsteadOfWaitedOn) {
    Testing::PutOddFile(dataDir() / "backends" / "firebase.jsonl", Testing::OddFile::Fifo);
    for (int i = 0; i < 2; ++i) Recorder::Get().Add("firebase", "event", "e" + std::to_string(i));
    EXPECT_EQ(Recorder::Get().Records().size(), 2u);
    EXPECT_EQ(engine().log().Count("Recorder: cannot write"), 1u);
}

// The line as the ordered JSON tree dumps it, the form the files have always had.
std::string TreeLine(double t, const std::string& kind, const std::string& name, const RecordParams& params) {
    // ordered_json keeps keys in insertion order; the plain json type would sort them and put kind
    // before t.
    nlohmann::ordered_json line = {{"t", t}, {"kind", kind}, {"name", name}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [key, value] : params) {
        nlohmann::ordered_json v;
        // The visit assigns the alternative the variant holds, so an int64 3 dumps as 3 and a
        // double 3.0 as 3.0.
        std::visit([&](const auto& x) { v = x; }, value);
        list.push_back(nlohmann::ordered_json::array({key, v}));
    }
    line["params"] = std::move(list);
    return line.dump();
}

// A file that is missing or cannot be opened gives an empty list, so callers notice it through a
// wrong count or content.
std::vector<std::string> FileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(RecorderFile, LinesAreByteForByteWhatTheJsonTreeWrites) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The groups cover no params at all, characters that need escaping, multi-byte UTF-8 and an
    // empty text, the int64 limits, and doubles from the smallest subnormal to the largest finite
    // value. NaN and the infinities have no JSON number; the tree dumps them as null.
    std::vector<RecordParams> cases = {
        {},
        {{"quote\"back\\slash", std::string("tab\tnew\nline\r\b\f")}, {"ctl", std::string("\x01\x1f\x7f")}},
        {{"utf8", std::string("caf\xc3\xa9 \xe2\x82\xac")}, {"empty", std::string()}},
        {{"i", std::int64_t{0}}, {"min", std::numeric_limits<std::int64_t>::min()}, {"max", std::numeric_limits<std::int64_t>::max()}},
        {{"zero", 0.0}, {"neg0", -0.0}, {"tenth", 0.1}, {"small", 1e-5}, {"edge", 1e-4}, {"big", 1e15}, {"bigger", 1e16},
         {"whole", 3.0}, {"frac", 123456789.125}, {"tiny", 5e-324}, {"huge", std::numeric_limits<double>::max()},
         {"nan", std::nan("")}, {"inf", kInf}, {"ninf", -kInf}},
    };
    // The seed is fixed and the standard defines this generator's output, so a failure repeats on
    // the next run.
    std::mt19937_64 bits(7);
    RecordParams random;
    for (int i = 0; i < 300; ++i) {
        // Any 64 bits form some double, so this reaches exponents, subnormals and NaNs that
        // hand-picked values would miss.
        const double d = std::bit_cast<double>(bits());
        random.emplace_back("r", d);
        // Gives short decimals from 0 to 99.999, for example 12345 becomes 12.345.
        random.emplace_back("s", static_cast<double>(bits() % 100000) / 1000.0);
    }
    cases.push_back(random);
    for (const auto& params : cases) Recorder::Get().Add("firebase", "event", "e\"v", params);
    Recorder::Get().Add("firebase", "k\u00e9", "n\x02me");

    const auto lines = FileLines(dataDir() / "backends" / "firebase.jsonl");
    // Six cases and the extra record below them make 7 lines. A raw newline in a value would split
    // a line and raise the count. This has to be an ASSERT because the loop indexes lines by case.
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], TreeLine(0.0, "event", "e\"v", cases[i])) << i;
    EXPECT_EQ(lines.back(), TreeLine(0.0, "k\u00e9", "n\x02me", {}));
}

// The byte 0xff never occurs in UTF-8, and the tree's dump throws type_error for it. Add has to
// let the same exception type reach its caller.
TEST_F(RecorderFile, TextThatIsNotUtf8IsRefusedAsTheTreeRefusesIt) {
    EXPECT_THROW(Recorder::Get().Add("firebase", "event", "bad\xff"), nlohmann::json::type_error);
}

// Far more records than memory keeps: every one is still walked, in order, with its values and
// types, the tallies count them all, and the file has them all.
TEST_F(RecorderFile, OldRecordsLeaveMemoryButAreStillWalkedInOrder) {
    // The extra 17 keep the total from being a multiple of kKept, so the walk also meets a partly
    // filled stretch.
    const std::size_t total = 3 * Recorder::kKept + 17;
    for (std::size_t i = 0; i < total; ++i) {
        // Back end and name together repeat every six records: index 0 is appsflyer even, 1
        // firebase odd, 2 firebase even, 3 appsflyer odd, 4 firebase even, 5 firebase odd.
        const std::string backend = i % 3 == 0 ? "appsflyer" : "firebase";
        Recorder::Get().Add(backend, "event", i % 2 ? "odd" : "even",
                            {{"i", static_cast<std::int64_t>(i)}, {"half", static_cast<double>(i) / 2}, {"s", std::to_string(i)}});
    }
    auto& recorder = Recorder::Get();
    // Memory may grow past kKept before old records leave, so the bound is twice that, while Total
    // still counts the ones that left.
    EXPECT_LE(recorder.Records().size(), 2 * Recorder::kKept);
    EXPECT_EQ(recorder.Total(), total);
    EXPECT_EQ(std::get<std::int64_t>(recorder.Records().back().params[0].second), static_cast<std::int64_t>(total - 1));

    // Indexes count from the first record ever added, not from the oldest in memory. The starts
    // lie at the beginning, around kKept, and near the end; starting at total visits nothing, so
    // next stays equal to total.
    for (const std::size_t from : {std::size_t{0}, Recorder::kKept - 1, Recorder::kKept + 5, total - 3, total}) {
        std::size_t next = from;
        recorder.ForEach(from, [&](std::size_t index, const BackendRecord& r) {
            EXPECT_EQ(index, next);
            EXPECT_EQ(r.backend, index % 3 == 0 ? "appsflyer" : "firebase");
            EXPECT_EQ(r.name, index % 2 ? "odd" : "even");
            // Variants compare equal only if they hold the same alternative, so an integer that
            // came back as a double would fail even with the same number.
            EXPECT_EQ(r.params.at(0).second, RecordValue(static_cast<std::int64_t>(index)));
            EXPECT_EQ(r.params.at(1).second, RecordValue(static_cast<double>(index) / 2));
            EXPECT_EQ(r.params.at(2).second, RecordValue(std::to_string(index)));
            ++next;
            return true;
        });
        EXPECT_EQ(next, total) << "from " << from;
    }
    std::size_t visited = 0;
    // The callback returns true on visits 1 to 3 and false on the 4th, which still counts as a
    // visit.
    recorder.ForEach(5, [&](std::size_t, const BackendRecord&) { return ++visited < 4; });
    EXPECT_EQ(visited, 4u) << "the walk stops when asked";

    std::size_t evenAtAppsflyer = 0;
    // Appsflyer takes multiples of 3 and "even" multiples of 2, so both meet at multiples of 6.
    for (std::size_t i = 0; i < total; i += 6) ++evenAtAppsflyer;
    EXPECT_EQ(recorder.Count("appsflyer", "event", "even").count, evenAtAppsflyer);
    EXPECT_EQ(recorder.Count("appsflyer", "event", "even").first, 0u);
    // An empty back end name matches them all. Odd indexes number total / 2 rounded down: of 17
    // records, 8 are odd.
    EXPECT_EQ(recorder.Count("", "event", "odd").count, total / 2);
    EXPECT_EQ(recorder.Count("firebase", "event", "even").first, 2u);
    EXPECT_EQ(recorder.Count("", "event", "none").count, 0u);
    EXPECT_EQ(recorder.Count("firebase", "revenue", "odd").count, 0u);

    const auto lines = FileLines(dataDir() / "backends" / "firebase.jsonl");
    EXPECT_EQ(lines.size() + FileLines(dataDir() / "backends" / "appsflyer.jsonl").size(), total);

    recorder.Clear();
    EXPECT_EQ(recorder.Total(), 0u);
    EXPECT_EQ(recorder.Count("", "event", "odd").count, 0u);
    recorder.ForEach(0, [](std::size_t, const BackendRecord&) {
        ADD_FAILURE() << "nothing after a clear";
        return true;
    });
}

// A component that sends one record as it is destroyed.
class RecordsWhenDestroyed : public Platform::Behaviour {
public:
    void OnDestroy() override { Recorder::Get().Add("firebase", "event", "destroyed"); }
};

// The names in a back end's file, in order.
std::vector<std::string> NamesInFile(const std::filesystem::path& file) {
    std::vector<std::string> names;
    // parse throws on a half-written line, so a torn record fails the test instead of being
    // skipped.
    for (const auto& line : FileLines(file)) names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    return names;
}

// Wherever a record arrives (inside a frame, at its end, between frames, as the engine goes) and
// whatever comes after, the file holds it exactly once, in order with the others.
TEST_F(RecorderFile, EachRecordReachesTheFileExactlyOnce) {
    // Adds the records once, the next time `stage` comes round (the engine runs a copy of a hook).
    const auto addIn = [](Stage stage, std::vector<std::string> names) {
        Platform::Engine::Current().AddStageHook(stage, [names, done = std::make_shared<bool>(false)] {
            // exchange returns the old value: false the first time, so the names are added, and
            // true from then on. The flag sits behind a shared_ptr so that copies of the hook
            // share it.
            if (std::exchange(*done, true)) return;
            for (const auto& name : names) Recorder::Get().Add("firebase", "event", name, {{"pad", std::string(40, 'p')}});
        });
    };
    std::vector<std::string> many;
    // With 40 characters of padding in each, these records pass 120,000 bytes in one frame.
    for (int i = 0; i < 3000; ++i) many.push_back("n" + std::to_string(i));
    struct Case {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"in a frame", [&] { addIn(Stage::EarlyUpdate, {"a"}); Frames(1); }, {"a"}},
        {"in a frame, then more frames", [&] { addIn(Stage::Tweens, {"a"}); Frames(3); }, {"a"}},
        {"at a frame's end", [&] { addIn(Stage::FrameEnd, {"a"}); Frames(2); }, {"a"}},
        {"between frames", [&] { Frames(1); Recorder::Get().Add("firebase", "event", "a"); }, {"a"}},
        {"in two frames and between them",
         [&] {
             // This hook stays registered but is spent after the first frame, so the second frame
             // adds "c" and not another "a".
             addIn(Stage::EarlyUpdate, {"a"});
             Frames(1);
             Recorder::Get().Add("firebase", "event", "b");
             addIn(Stage::EarlyUpdate, {"c"});
             Frames(1);
         },
         {"a", "b", "c"}},
        {"in the last frame before the engine goes", [&] { addIn(Stage::EarlyUpdate, {"a"}); Frames(1); Restart(); }, {"a"}},
        {"as the engine goes",
         [&] {
             Platform::GameObject::Create("holder")->AddComponent<RecordsWhenDestroyed>();
             Frames(1);
             Restart();
         },
         {"destroyed"}},
        {"more in one frame than one write holds", [&] { addIn(Stage::EarlyUpdate, many); Frames(2); }, many},
    };
    for (const auto& c : cases) {
        // Removing the folder keeps one case's lines out of the next case's expected list. On the
        // first round there may be nothing to remove, which remove_all accepts.
        std::filesystem::remove_all(dataDir() / "backends");
        Restart();
        c.run();
        EXPECT_EQ(NamesInFile(dataDir() / "backends" / "firebase.jsonl"), c.expected) << c.what;
    }
}

// Killed between frames, the program leaves every record in its file: the ones of the frame
// before and the ones that came after it.
TEST_F(RecorderFile, AKillBetweenFramesLosesNoRecord) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Unlike addIn, this hook fires in each frame, so Frames(2) leaves two "in_frame" records
        // per back end.
        engine().AddStageHook(Stage::EarlyUpdate, [] {
            Recorder::Get().Add("firebase", "event", "in_frame");
            Recorder::Get().Add("appsflyer", "event", "in_frame");
        });
        Frames(2);
        Recorder::Get().Add("firebase", "event", "after_frame");
        // SIGKILL cannot be caught, so no destructor, exit handler or stream flush runs. Just what
        // was already handed to the kernel survives.
        raise(SIGKILL);
        // Reached only if raise returns; it keeps the child from running on into the parent's
        // remaining tests.
        _exit(1);
    }
    int status = 0;
    // Waiting first means the files are read when the child can no longer write to them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(NamesInFile(dataDir() / "backends" / "firebase.jsonl"),
              (std::vector<std::string>{"in_frame", "in_frame", "after_frame"}));
    EXPECT_EQ(NamesInFile(dataDir() / "backends" / "appsflyer.jsonl"), (std::vector<std::string>{"in_frame", "in_frame"}));
}

}  // namespace
