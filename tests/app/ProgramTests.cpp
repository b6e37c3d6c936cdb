/*
 * Runs the host inside the test process and checks its exit status, its printed text and the files
 * it leaves. The command line tests go through Parse, which captures both output streams. Most
 * whole runs go through HostRun::Run, which writes the script to a file, calls Host::Run with the
 * probe scenes and returns the outcome; tests that need a special script source or clock call
 * Host::Run themselves. The probe scenes put the state of a run into Text objects, where `expect
 * text` and `dump` can see it. Runs within one test share a data folder, so preferences and start
 * counts carry over.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Program.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Platform;

namespace {

// --- the command line ---------------------------------------------------------------------------

struct ParsedArgs {
    // Holds the options when the arguments were accepted. Otherwise its exit status says how to
    // end, for the help text as well as for a mistake.
    Host::CommandLine line;
    std::string out;
    std::string err;
};

// Puts the program name in front as argv[0], so callers list only the arguments after it.
ParsedArgs Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "plumvale");
    std::ostringstream out;
    std::ostringstream err;
    auto line = Host::ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    return {std::move(line), out.str(), err.str()};
}

// With no arguments there is no script, no SDK file, no fixed clock and no real network.
TEST(CommandLine, DefaultsToInteractiveOnTheDefaultDataFolder) {
    const auto parsed = Parse({});
    ASSERT_TRUE(parsed.line.options);
    const Host::Options& o = *parsed.line.options;
    EXPECT_EQ(o.dataDir, "./plumvale-data");
    EXPECT_EQ(o.seed, 1u);
    EXPECT_FALSE(o.clock);
    EXPECT_TRUE(o.scene.empty());
    EXPECT_TRUE(o.sdkFile.empty());
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(o.realHttp);
}

// All options are given at once, then single ones are parsed again for their special values.
TEST(CommandLine, ReadsEveryOption) {
    Testing::TempDir dir;
    const std::string sdk = (dir.path() / "sdk.json").string();
    const std::string script = (dir.path() / "s.plv").string();
    // The SDK file and the script must exist, because the parser refuses paths that lead to no
    // file.
    std::ofstream(sdk) << "{}";
    std::ofstream(script) << "quit\n";
    const auto parsed = Parse({"--data", "/tmp/pv", "--seed", "42", "--clock", "2026-03-01 10:20:30", "--scene", "Home",
                               "--sdk", sdk.c_str(), "--script", script.c_str()});
    ASSERT_TRUE(parsed.line.options) << parsed.err;
    const Host::Options& o = *parsed.line.options;
    EXPECT_EQ(o.dataDir, "/tmp/pv");
    EXPECT_EQ(o.seed, 42u);
    ASSERT_TRUE(o.clock);
    EXPECT_EQ(*o.clock, DateTime::FromParts(2026, 3, 1, 10, 20, 30));
    // The time on the command line is read as local time, not as UTC.
    EXPECT_EQ(o.clock->GetKind(), DateTime::Kind::Local);
    EXPECT_EQ(o.scene, "Home");
    EXPECT_EQ(o.sdkFile, sdk);
    EXPECT_EQ(o.script, script);
    // A dash stands for standard input, so it is not looked up as a file.
    EXPECT_EQ(Parse({"--script", "-"}).line.options->script, "-");
    EXPECT_TRUE(Parse({"--http", "real"}).line.options->realHttp);
    EXPECT_FALSE(Parse({"--http", "simulated"}).line.options->realHttp);
    // This is 2^64 - 1, the largest seed that fits. One more is refused in the table below.
    EXPECT_EQ(Parse({"--seed", "18446744073709551615"}).line.options->seed, 18446744073709551615u);
}

// Arguments that must be refused, with a part of the message they must give.
struct BadArgs {
    std::vector<const char*> args;
    const char* error;
};

// Holds no state; it only carries the rows to the test.
class RefusedCommandLine : public ::testing::TestWithParam<BadArgs> {};

// A refusal shows in three places: no options, the usage status, and the reason on the error
// stream.
TEST_P(RefusedCommandLine, ExitsWithUsageStatusAndSaysWhy) {
    const auto parsed = Parse(GetParam().args);
    EXPECT_FALSE(parsed.line.options);
    EXPECT_EQ(parsed.line.exitStatus, Host::kExitUsage);
    EXPECT_NE(parsed.err.find(GetParam().error), std::string::npos) << parsed.err;
}

// 2026-02-30 has the right form but is no real day. A seed of -3 must be refused and not wrap
// around to a huge unsigned number, and 18446744073709551616 is 2^64, one too many for 64 bits.
INSTANTIATE_TEST_SUITE_P(Args, RefusedCommandLine,
                         ::testing::Values(BadArgs{{"--clock", "tomorrow"}, "expected \"YYYY-MM-DD HH:MM:SS\""},
                                           BadArgs{{"--clock", "2026-02-30 10:00:00"}, "expected"},
                                           BadArgs{{"--seed", "-3"}, "--seed"},
                                           BadArgs{{"--seed", "many"}, "--seed"},
                                           BadArgs{{"--seed", "18446744073709551616"}, "--seed"},
                                           BadArgs{{"--script", "/no/such/script.plv"}, "no file /no/such/script.plv"},
                                           BadArgs{{"--sdk", "/no/such/sdk.json"}, "/no/such/sdk.json"},
                                           BadArgs{{"--http", "curl"}, "--http"},
                                           BadArgs{{"--colour", "red"}, "--colour"}));

// Help gives no options either, yet ends with the status for success, so missing options alone do
// not mean an error. The text goes to the normal output stream.
TEST(CommandLine, HelpListsTheOptionsAndExitsWell) {
    const auto parsed = Parse({"--help"});
    EXPECT_FALSE(parsed.line.options);
    EXPECT_EQ(parsed.line.exitStatus, Host::kExitOk);
    for (const char* option : {"--data", "--seed", "--clock", "--scene", "--sdk", "--script"}) {
        EXPECT_NE(parsed.out.find(option), std::string::npos) << option;
    }
}

// --- a whole run ---------------------------------------------------------------------------------

// A build list whose scenes show what the run set up: the wall clock, a draw of the random source,
// the SDK file and how many times the app started on this data folder (kept in the preferences,
// sent as an event "start" with run=N), and log a line with a line break in it. The "First"
// scene quits the app when its "Quit" object is tapped.
class Quitter : public Behaviour, public IPointerClickHandler {
public:
    // Lets a script end the game from inside with "tap Quit", as opposed to the script's own quit
    // command.
    void OnPointerClick(const PointerEventData&) override { Application::Quit(); }
};

// Counts the quits in the preferences. The next start shows the count, which proves both that the
// hook ran and that its change was stored afterwards.
class QuitHook : public Behaviour {
public:
    void OnApplicationQuit() override { PlayerPrefs::SetInt("quits", PlayerPrefs::GetInt("quits") + 1); }
};

void RegisterProbeScenes() {
    SceneManager::SetBuildList({
        {"First",
         [] {
             auto root = GameObject::Create("Root");
             // The start counts itself, so a fresh data folder shows 1, and the next start on the
             // same folder shows 2.
             const int runs = PlayerPrefs::GetInt("runs") + 1;
             PlayerPrefs::SetInt("runs", runs);
             GameObject::Create("Runs", root)->AddComponent<Text>()->text = std::to_string(runs);
             // Read while the scene loads, so it covers earlier runs only: 0 at the first start, 1
             // after one restart.
             GameObject::Create("Quits", root)->AddComponent<Text>()->text = std::to_string(PlayerPrefs::GetInt("quits"));
             // Gives each start one record that tells it apart by its run number, for the tests of
             // expectations and back end files.
             Sdk::Recorder::Get().Add("firebase", "event", "start", {{"run", std::int64_t{runs}}});
             root->AddComponent<QuitHook>();
             GameObject::Create("Quit", root)->AddComponent<Quitter>();
             GameObject::Create("Clock", root)->AddComponent<Text>()->text = WallClock::Now().ToIsoString();
             // The draw comes at the same point of each start, so equal seeds can be compared by
             // the number shown.
             GameObject::Create("Draw", root)->AddComponent<Text>()->text = std::to_string(Random::Range(0, 1'000'000));
             GameObject::Create("Sdk", root)->AddComponent<Text>()->text =
                 Sdk::SdkConfig::Get().file;
             // The line break in the message shows whether the log file keeps one entry on one
             // line.
             Debug::LogWarning("first\nscene");
         }},
        {"Second", [] { GameObject::Create("SecondRoot"); }},
    });
}

// Holds the temporary folder with the script and the data folder of one test. Calling Run again in
// the same test starts the game again on the same saved data.
class HostRun : public ::testing::Test {
protected:
    // The exit status with the full text of both output streams.
    struct Outcome {
        int status;
        std::string out;
        std::string err;
    };
    // Fills in what a test left open. The script path is set here in any case, so a test that
    // needs another script source has to call Host::Run itself.
    Outcome Run(const std::string& script, Host::Options options = {}) {
        const auto path = dir_.path() / "script.plv";
        std::ofstream(path) << script;
        // The default data folder would lie in the working directory, so it is replaced by one
        // inside the temporary folder. A folder set by the test is kept.
        if (options.dataDir == Host::Options{}.dataDir) options.dataDir = (dir_.path() / "data").string();
        options.script = path.string();
        // A fixed start time makes the clock texts exact: without a wait the probe scene shows
        // 10:00:00.
        if (!options.clock) options.clock = DateTime::FromParts(2026, 3, 1, 10, 0, 0, DateTime::Kind::Local);
        std::ostringstream out;
        std::ostringstream err;
        const int status = Host::Run(options, RegisterProbeScenes, out, err);
        return {status, out.str(), err.str()};
    }
    std::string LogFile() const { return Read(dir_.path() / "data" / "log.txt"); }
    // Gives an empty string when the file cannot be opened.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Testing::TempDir dir_;
};

// One failed expectation is enough for the failure status, and a line that cannot be parsed counts
// as a failure too.
TEST_F(HostRun, ExitsWellWhenEveryExpectationHoldsAndBadlyOtherwise) {
    EXPECT_EQ(Run("expect active Root\nexpect text Clock 2026-03-01T10:00:00.0000000\n").status, Host::kExitOk);
    const auto failed = Run("expect active Root\nexpect active Nothing\n");
    EXPECT_EQ(failed.status, Host::kExitFailed);
    EXPECT_NE(failed.out.find("line 2: expect active Nothing: no object named \"Nothing\""), std::string::npos);
    EXPECT_EQ(Run("wait\n").status, Host::kExitFailed) << "a malformed line fails the run";
}

// libcurl is opened only for a real network: a default run never loads it.
TEST_F(HostRun, ADefaultRunDoesNotLoadTheNetworkLibrary) {
    ASSERT_EQ(Run("frames 1\n").status, Host::kExitOk);
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so null shows
    // that nothing has loaded it. Code linked into this test must not load it either.
    EXPECT_EQ(dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(HostRun, WritesTheEngineLogToTheDataFolderOneLineEach) {
    ASSERT_EQ(Run("wait 0.1\n").status, Host::kExitOk);
    // The whole file is compared: the break stands in it as a backslash and an n, and only the
    // real line end follows.
    EXPECT_EQ(LogFile(), "[warning] first\\nscene\n");
}

// The run must go on with its log in memory: after the restart "expect log first" still finds the
// message.
TEST_F(HostRun, ALogFileThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    std::filesystem::create_directories(dir_.path() / "data");
    // Writes to /dev/full fail as on a full disk. The link is in place before the run, so the log
    // goes to the device from the start.
    std::filesystem::create_symlink("/dev/full", dir_.path() / "data" / "log.txt");
    const auto run = Run("wait 0.1\nrestart\nexpect text Runs 2\nexpect log first\n");
    EXPECT_EQ(run.status, Host::kExitOk) << run.out;
    std::size_t reports = 0;
    // Counts the places where the text occurs; the step after each find moves on so that the same
    // place is not found again.
    for (std::size_t at = 0; (at = run.err.find("cannot write", at)) != std::string::npos; ++at) ++reports;
    EXPECT_EQ(reports, 1u) << run.err;
    EXPECT_NE(run.err.find("the rest of the log is not written to it"), std::string::npos) << run.err;
}

// Calls Host::Run directly, because the helper would write a script file of its own and use that.
TEST_F(HostRun, AScriptThatIsAFolderIsRefused) {
    std::filesystem::create_directories(dir_.path() / "folder.plv");
    Host::Options options;
    options.dataDir = (dir_.path() / "data").string();
    options.script = (dir_.path() / "folder.plv").string();
    options.clock = DateTime::FromParts(2026, 3, 1, 10, 0, 0, DateTime::Kind::Local);
    std::ostringstream out, err;
    EXPECT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitUsage);
    EXPECT_NE(err.str().find("cannot read the script " + options.script + ": it is a folder"), std::string::npos)
        << err.str();
    // A command that holds prints "ok:", so its absence shows that none was carried out.
    EXPECT_EQ(out.str().find("ok:"), std::string::npos) << out.str();
}

// As a missing SDK file is refused by the options: anything but a small regular file, named.
TEST_F(HostRun, AnSdkFileThatIsNotASmallRegularFileIsRefused) {
    // A FIFO without a writer would make the reader wait, and /dev/zero has no end, so the kind of
    // file has to be checked before its content is read.
    const auto fifo = dir_.path() / "sdk.fifo";
    Testing::PutOddFile(fifo, Testing::OddFile::Fifo);
    const auto huge = dir_.path() / "huge.json";
    // The limit in the expected message is 16 * 1024 * 1024 = 16777216 bytes.
    Testing::PutOddFile(huge, Testing::OddFile::Huge);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {"/dev/zero", "/dev/zero is not a regular file"},
        {fifo.string(), fifo.string() + " is not a regular file"},
        {huge.string(), huge.string() + " is larger than 16777216 bytes"},
    };
    for (const auto& c : cases) {
        // Names the path in a failure, since all cases share the same checks.
        SCOPED_TRACE(c.path);
        Host::Options options;
        options.dataDir = (dir_.path() / "data").string();
        options.sdkFile = c.path;
        options.script = (dir_.path() / "quit.plv").string();
        std::ofstream(options.script) << "quit\n";
        std::ostringstream out, err;
        EXPECT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitUsage);
        // Compares the whole error text, so nothing else may be printed beside the reason.
        EXPECT_EQ(err.str(), "plumvale: cannot use the SDK file: " + c.why + "\n");
        EXPECT_EQ(out.str().find("ok:"), std::string::npos) << out.str();
    }
}

// Opening a FIFO for writing normally blocks until a reader comes, and here none does, so a
// missing check would show as a hang.
TEST_F(HostRun, ALogFileThatIsAFifoIsRefusedInsteadOfWaitedOn) {
    Host::Options options;
    options.dataDir = (dir_.path() / "data").string();
    Testing::PutOddFile(dir_.path() / "data" / "log.txt", Testing::OddFile::Fifo);
    options.script = (dir_.path() / "quit.plv").string();
    std::ofstream(options.script) << "quit\n";
    std::ostringstream out, err;
    EXPECT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitUsage);
    EXPECT_EQ(err.str(), "plumvale: cannot write " + (dir_.path() / "data" / "log.txt").string() +
                             ": it is a FIFO\n");
}

// Standard input replaced for one test: a descriptor of `path` opened with `flags`.
class StandardInputFrom {
public:
    // Keeps a copy of the old standard input, then puts the new descriptor in its place. This
    // changes the whole process, so the object should live only as long as the run that needs it.
    StandardInputFrom(const char* path, int flags) : saved_(::dup(STDIN_FILENO)) {
        const int fd = ::open(path, flags);
        EXPECT_GE(fd, 0) << path;
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    // Puts the old input back and closes the copy, so the next test reads from where it did
    // before.
    ~StandardInputFrom() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    // The copy of the original standard input, owned by this object.
    int saved_;
};

// Two failures at different times: a folder is seen before the run starts and gives the usage
// status, while a failing read shows only at the first line and gives the failed status.
TEST_F(HostRun, AScriptOnStandardInputThatCannotBeReadFails) {
    Host::Options options;
    options.dataDir = (dir_.path() / "data").string();
    options.script = "-";
    options.clock = DateTime::FromParts(2026, 3, 1, 10, 0, 0, DateTime::Kind::Local);
    {
        // The block ends the replacement before the next one begins, so the second saves the real
        // input again.
        StandardInputFrom folder(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
        std::ostringstream out, err;
        EXPECT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitUsage);
        EXPECT_NE(err.str().find("cannot read the script from standard input: it is a folder"), std::string::npos)
            << err.str();
    }
    {
        // The descriptor is valid but open for writing only, so reading from it fails.
        StandardInputFrom writeOnly("/dev/null", O_WRONLY);
        std::ostringstream out, err;
        EXPECT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitFailed);
        EXPECT_NE(out.str().find("line 1: the script could not be read from here on"), std::string::npos) << out.str();
    }
}

// --- restart ---------------------------------------------------------------------------------------

TEST_F(HostRun, RestartStartsAFreshEngineOnTheSameDataWithTheClockMovedOn) {
    // One script goes through three starts. Saved data and the SDK path must survive each restart,
    // while the clock moves on by the time played plus the time away.
    Host::Options options;
    options.sdkFile = "/etc/sdk.json";
    const auto run = Run(
        "wait 2\n"
        "expect text Runs 1\n"
        "restart 3598\n"
        "expect text Runs 2\n"
        "expect text Quits 1\n"                             // the quit hook ran and was stored
        "expect text Clock 2026-03-01T11:00:00.0000000\n"   // 10:00:02 and 3598 s away
        "expect text Sdk /etc/sdk.json\n"
        "restart\n"
        "expect text Runs 3\n",
        options);
    EXPECT_EQ(run.status, Host::kExitOk) << run.out;
}

TEST_F(HostRun, AfterARestartExpectationsSeeTheNewRunOnly) {
    const auto run = Run(
        "expect event start run=1\n"
        "restart\n"
        "expect event start run=2\n"
        "expect count firebase event start 1\n"
        "expect no event start run=1\n"
        "expect event start run=1\n"
        "expect log first\n");
    EXPECT_EQ(run.status, Host::kExitFailed);
    EXPECT_NE(run.out.find("line 6: expect event start run=1: no event start after the last matched event"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("FAILED: 1 failure"), std::string::npos) << run.out;
}

// What the expectations forget at a restart stays in the files, which are continued and not
// written anew.
TEST_F(HostRun, TheLogAndTheBackEndFilesRunOnAcrossARestart) {
    ASSERT_EQ(Run("wait 1\nrestart 60\nwait 0.5\n").status, Host::kExitOk);
    // The line between the two entries gives the time away from "restart 60"; the waits do not
    // count in it.
    EXPECT_EQ(LogFile(),
              "[warning] first\\nscene\n"
              "== restart: the app was closed for 60 s and starts again ==\n"
              "[warning] first\\nscene\n");
    const std::string records = Read(dir_.path() / "data" / "backends" / "firebase.jsonl");
    // The closing bracket is part of the search, so run 1 is not confused with a run such as 10.
    EXPECT_NE(records.find("\"run\",1]"), std::string::npos) << records;
    EXPECT_NE(records.find("\"run\",2]"), std::string::npos) << records;
}

// After the game has quit, a restart as the very next command is allowed; any other command ends
// the script with a failure.
TEST_F(HostRun, ThePlayerMayStartTheAppAgainAfterItQuitItself) {
    EXPECT_EQ(Run("tap Quit\nrestart\nexpect text Runs 2\n").status, Host::kExitOk);
    const auto late = Run("tap Quit\nexpect text Runs 1\nrestart\nexpect text Runs 2\n");
    EXPECT_EQ(late.status, Host::kExitFailed);
    // The three commands are the expectation, the restart and the last expectation. The restart
    // does not help here because it is not the first after the quit.
    EXPECT_NE(late.out.find("line 1: the game quit; 3 commands after it did not run"), std::string::npos) << late.out;
}

// SecondRoot is made only by the second scene, so finding it proves which scene was loaded.
TEST_F(HostRun, StartsOnTheSceneAsked) {
    Host::Options options;
    options.scene = "Second";
    EXPECT_EQ(Run("expect active SecondRoot\n", options).status, Host::kExitOk);
}

// The message lists the scenes that can be chosen, in the order of the build list.
TEST_F(HostRun, RefusesASceneOutsideTheBuildList) {
    Host::Options options;
    options.scene = "Home";
    const auto run = Run("quit\n", options);
    EXPECT_EQ(run.status, Host::kExitUsage);
    EXPECT_NE(run.err.find("no scene \"Home\" in the build list (First, Second)"), std::string::npos) << run.err;
}

TEST_F(HostRun, TheSeedDecidesTheRandomSource) {
    Host::Options options;
    options.seed = 7;
    // Each draw is a whole run with the given seed. Only the line of the Draw object is cut out of
    // the dump, because the start count in the same dump grows with each run and would make equal
    // draws look different.
    auto draw = [&](std::uint64_t seed) {
        options.seed = seed;
        const std::string shown = Run("dump\n", options).out;
        const auto at = shown.find("Draw: ");
        return shown.substr(at, shown.find('\n', at) - at);
    };
    EXPECT_EQ(draw(7), draw(7));
    // A different seed must have an effect; otherwise the check above would also pass with a
    // constant.
    EXPECT_NE(draw(7), draw(8));
}

// The path given in the options reaches the SDK configuration unchanged, where the probe scene
// reads it.
TEST_F(HostRun, KeepsTheSdkFileForTheSdks) {
    Host::Options options;
    options.sdkFile = "/etc/sdk.json";
    EXPECT_EQ(Run("expect text Sdk /etc/sdk.json\n", options).status, Host::kExitOk);
}

TEST_F(HostRun, RefusesADataFolderItCannotMake) {
    // A regular file stands where the parent folder would have to be, so creating the folder fails
    // whatever rights the user has.
    const auto blocker = dir_.path() / "file";
    std::ofstream(blocker) << "x";
    Host::Options options;
    options.dataDir = (blocker / "data").string();
    const auto run = Run("quit\n", options);
    EXPECT_EQ(run.status, Host::kExitUsage);
    EXPECT_NE(run.err.find("cannot use the data folder"), std::string::npos) << run.err;
}

// Calls Host::Run directly, since the helper would fill in its fixed clock when none is set.
TEST_F(HostRun, TheWallClockStartsAtTheLocalTimeNowWithoutAClockOption) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, hence the two corrections.
    const auto expected = DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                              tm.tm_sec);
    const auto path = dir_.path() / "clock.plv";
    std::ofstream(path) << "dump\n";
    Host::Options options;
    options.dataDir = (dir_.path() / "data").string();
    options.script = path.string();
    std::ostringstream out, err;
    ASSERT_EQ(Host::Run(options, RegisterProbeScenes, out, err), Host::kExitOk);

    const std::string shown = out.str();
    const std::string marker = "Clock: text \"";
    const auto at = shown.find(marker);
    ASSERT_NE(at, std::string::npos) << shown;
    const auto start = at + marker.size();
    // Takes the text between the quotes, starting right after the marker, and parses it back into
    // a time.
    const auto clock = DateTime::Parse(shown.substr(start, shown.find('"', start) - start));
    ASSERT_TRUE(clock) << shown;
    // Leaves room for the time that passes between reading the system clock and loading the scene.
    // A clock in UTC where local time differs would be off by far more than 5 seconds.
    EXPECT_LT(std::abs(clock->TotalSecondsSince(expected)), 5.0) << shown;
}

}  // namespace
