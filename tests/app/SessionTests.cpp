/*
 * Runs text scripts and typed commands against a live engine holding a small test scene, then
 * checks the failure count, the messages and what the engine did. Text goes through
 * Host::RunScript, through a Host::Session fed with parsed lines, or through Host::RunInteractive
 * reading a pipe. The scene answers by writing to a journal, the log and the recorder, which the
 * checks read back. Within a test the clock, background state and active objects carry over from
 * one script to the next, while the cursor of matched records belongs to one session and begins
 * again with each RunScript. Tests that run several scripts therefore depend on their order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/TestScene.h"
#include "host/Lookup.h"
#include "host/Session.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

// Starts the engine on the scene "Test" for each test and gives a one-call way to run a script on
// it. Checks on absolute values, such as a frameCount of 0 or 1, rely on no frame having run
// during this set-up.
class HostSession : public Testing::EngineFixture {
protected:
    // The scenes must be registered before Start, which picks one of them by name. They get the
    // address of journal_, so the journal has to stay in place while scene objects can still write
    // to it.
    void SetUp() override {
        Testing::RegisterTestScenes(&journal_);
        engine().Start("Test");
    }

    // What one RunScript call gave back: its count of failures, where malformed lines count as
    // well as expectations that did not hold, and all the text it wrote.
    struct Outcome {
        int failures;
        std::string output;
    };
    // Each call is a new run of RunScript on the same engine. An event matched in one call can be
    // matched again in the next, and line numbers begin at 1 again, but frames, time, pointer and
    // active objects go on from where the last call left them.
    Outcome Script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        const int failures = Host::RunScript(in, out);
        return {failures, out.str()};
    }

    // Entries in the order the scene's objects wrote them, such as "held" or "drag 520". Tests
    // compare the whole list, so an extra or a missing callback fails them as surely as a wrong
    // order.
    Testing::HostJournal journal_;
};

// --- a table of scripts: how many failures each gives and what its output says ---------------

struct ScriptCase {
    // Becomes the last part of the test's name through the generator at the end of each table, so
    // it must be unique within its table and hold only letters, digits or underscores, as
    // GoogleTest demands.
    const char* name;
    // The lines count from 1 with blank lines and comments included, and the expected messages
    // quote those numbers. Adding a line in the middle of a script means changing the numbers in
    // output too.
    const char* script;
    // The exact count, not a minimum: a script that fails once more than expected breaks the case
    // even when its messages are all there.
    int failures;
    // With an empty list the case checks the failure count alone.
    std::vector<std::string> output;  // parts the output contains, in any order
};

// Joins the running engine with a table row. The body is kept apart from the test macro so that a
// derived fixture with another set-up can run its own table through the same checks.
class HostScript : public HostSession, public ::testing::WithParamInterface<ScriptCase> {
protected:
    // Uses EXPECT throughout, so a wrong count does not hide which message parts are missing.
    // Parts are searched for as plain substrings, which lets a row leave out text that varies,
    // such as the time after "at ".
    void RunTheCase() {
        const auto result = Script(GetParam().script);
        EXPECT_EQ(result.failures, GetParam().failures) << result.output;
        for (const auto& part : GetParam().output) {
            EXPECT_NE(result.output.find(part), std::string::npos) << "missing: " << part << "\nin:\n" << result.output;
        }
    }
};

// GetParam holds one row here, and the engine is started anew for it, so rows cannot affect each
// other through the scene.
TEST_P(HostScript, GivesItsFailuresAndMessages) { RunTheCase(); }

INSTANTIATE_TEST_SUITE_P(
    Scripts, HostScript,
    ::testing::Values(
        ScriptCase{"EveryCommandOfAPassingScript",
                   "# every command once\n"
                   "expect text Title Hello\n"
                   "tap BtnGreet\n"
                   "expect text Canvas/Title \"Clicked\"\n"
                   "pointer down 540 460\npointer move 540 600\npointer up 540 600\n"
                   "wait 0.5\nframes 2\n"
                   "background\nforeground\nbackground 10\n"
                   "net off\nnet on\n"
                   "expect active Canvas/Row1/Label\nexpect inactive Panel\n"
                   "expect log greeted\n"
                   "expect event greet count=1 who=\"Ann Lee\" ratio=0.5\n"
                   "dump\nquit\n",
                   0,
                   {"Title: text \"Clicked\"", "ok: 6 expectations held"}},
        ScriptCase{"ATextThatDiffersSaysWhatItIs", "expect text Title Goodbye\n", 1,
                   {"line 1: expect text Title Goodbye: the text is \"Hello\"", "FAILED: 1 failure"}},
        ScriptCase{"AnObjectWithoutTextSaysSo", "expect text BtnGreet Play\n", 1, {"Canvas/BtnGreet has no Text"}},
        ScriptCase{"LineNumbersCountBlankAndCommentLines", "# header\n\n   \nexpect text Title Bye # why\n", 1,
                   {"line 4: expect text Title Bye: the text is \"Hello\""}},
        ScriptCase{"AMissingNameFails", "tap Nobody\n", 1, {"line 1: tap Nobody: no object named \"Nobody\""}},
        ScriptCase{"AnAmbiguousNameListsTheCandidates", "expect text Label one\n", 1,
                   {"\"Label\" is ambiguous: 2 active objects match (Canvas/Row1/Label, Canvas/Row2/Label); name one "
                    "by its path"}},
        ScriptCase{"APathTellsSameNamesApart", "expect text Canvas/Row1/Label one\nexpect text Canvas/Row2/Label two\n",
                   0, {}},
        ScriptCase{"APathSaysWhichStepIsMissing", "expect active Canvas/Rows/Label\nexpect active Screen/Title\n", 2,
                   {"\"Canvas\" has no child \"Rows\"", "no scene root named \"Screen\""}},
        ScriptCase{"AMalformedPathFails", "expect active Canvas//Title\n", 1,
                   {"\"Canvas//Title\" is not a path of object names"}},
        ScriptCase{"ASurvivingObjectIsFoundByNameAndPath", "expect text Services online\nexpect active Services\n", 0, {}},
        ScriptCase{"AnInactiveObjectIsFoundByItsName", "expect inactive Panel\nexpect inactive Inner\n", 0, {}},
        ScriptCase{"ExpectActiveSaysWhichParentHidesIt", "expect active Panel\nexpect active Canvas/Panel/Inner\n", 2,
                   {"line 1: expect active Panel: Canvas/Panel is inactive",
                    "line 2: expect active Canvas/Panel/Inner: Canvas/Panel/Inner is inactive because Canvas/Panel is"}},
        ScriptCase{"ExpectImageSaysWhatTheObjectShows",
                   "expect image BtnGreet none\nexpect image BtnGreet icon_coin\nexpect image Title none\n", 2,
                   {"line 2: expect image BtnGreet icon_coin: it shows none",
                    "line 3: expect image Title none: Canvas/Title has no image", "FAILED: 2 failures"}},
        ScriptCase{"ExpectInactiveOfAnActiveObjectFails", "expect inactive Title\n", 1, {"Canvas/Title is active"}},
        ScriptCase{"ExpectInactiveOfAMissingObjectFails", "expect inactive Popup\n", 1, {"no object named \"Popup\""}},
        ScriptCase{"TappingShowsTheHiddenPanel", "tap BtnPanel\nexpect active Panel\nexpect text Inner inside\n", 0, {}},
        ScriptCase{"TappingAnInactiveObjectFails", "tap Inner\n", 1, {"line 1: tap Inner: Canvas/Panel/Inner is inactive"}},
        ScriptCase{"TappingALockedButtonFails", "tap BtnLocked\n", 1, {"Canvas/BtnLocked is not interactable"}},
        ScriptCase{"TappingWhatNothingHearsFails", "tap Title\n", 1, {"nothing on Canvas/Title or above it hears a tap"}},
        ScriptCase{"TappingAToggleSwitchesIt", "tap Switch\ndump\n", 0, {"  Switch: [toggle on]"}},
        ScriptCase{"ExpectLogFindsAPartOfALine", "tap BtnGreet\nexpect log greet\nexpect log farewell\n", 1,
                   {"line 3: expect log farewell: no line of 1 contains it; the last is [info] greeted"}},
        ScriptCase{"ExpectLogOnAnEmptyLog", "expect log anything\n", 1, {"the log is empty"}},
        ScriptCase{"ExpectEventComparesParametersAsText", "tap BtnGreet\nexpect event greet count=1 ratio=0.5\n", 0, {}},
        ScriptCase{"ExpectEventShowsTheEventsOfThatName", "tap BtnGreet\nexpect event greet count=2\n", 1,
                   {"line 2: expect event greet count=2: received greet count=1 who=\"Ann Lee\" ratio=0.5 (firebase)"}},
        ScriptCase{"ExpectEventNeedsEveryParameter", "tap BtnGreet\nexpect event greet level=1\n", 1,
                   {"received greet count=1"}},
        ScriptCase{"ExpectEventWithNothingReceived", "expect event greet\n", 1,
                   {"no event greet received; no events since"}},
        ScriptCase{"ExpectEventsMatchInOrder",
                   "tap BtnGreet\ntap BtnGreet\ntap BtnGreet\n"
                   "expect event greet count=1\nexpect event greet count=3\nexpect event greet count=2\n",
                   1,
                   {"line 6: expect event greet count=2: no event greet after the last matched event (it came before "
                    "that one); no events since"}},
        ScriptCase{"ExpectEventSkipsEventsBetweenMatches",
                   "tap BtnGreet\ntap BtnGreet\nexpect event greet count=2\ntap BtnGreet\nexpect event greet\n", 0, {}},
        ScriptCase{"AMalformedLineFailsAndTheRestRuns", "bogus 1\nexpect text Title Hello\nwait -2\n", 2,
                   {"line 1: unknown command \"bogus\"", "line 3: wait takes between 0 and 86400 seconds",
                    "FAILED: 2 failures"}},
        ScriptCase{"QuitEndsTheScript", "quit\nexpect text Title Goodbye\n", 0, {"ok: 0 expectations held"}},
        ScriptCase{"ForegroundWhenNotAwayFails", "foreground\n", 1, {"the app is not in the background"}},
        ScriptCase{"BackgroundTwiceFails", "background\nbackground 5\n", 1, {"line 2: background 5: the app is already in the background"}},
        ScriptCase{"NoInputOrFramesWhileAway",
                   "background\ntap BtnGreet\npointer down 540 460\nframes 1\nforeground\ntap BtnGreet\n", 3,
                   {"line 2: tap BtnGreet: the app is in the background", "line 3: pointer down 540 460: the app is",
                    "line 4: frames 1: no frames run while the app is in the background"}},
        ScriptCase{"WhenTheGameQuitsTheRestDoesNotRun", "tap BtnExit\nexpect text Title Hello\n# done\ndump\nquit\n", 1,
                   {"line 1: the game quit; 2 commands after it did not run"}},
        ScriptCase{"AGameThatQuitsOnTheLastLinePasses", "expect text Title Hello\ntap BtnExit\n", 0, {}},
        ScriptCase{"ACoveredButtonStillGetsItsClick", "tap BtnUnder\nexpect text Title Under\n", 0, {}},
        ScriptCase{"PointerAtAnObjectsCentreClicksIt", "pointer down BtnGreet\npointer up BtnGreet\nexpect text Title Clicked\n",
                   0, {}},
        ScriptCase{"PointerAtAMissingOrInactiveObjectFails",
                   "pointer down Nobody\npointer move Inner\npointer up Label\n", 3,
                   {"line 1: pointer down Nobody: no object named \"Nobody\"",
                    "line 2: pointer move Inner: Canvas/Panel/Inner is inactive", "line 3: pointer up Label: \"Label\" is ambiguous"}},
        ScriptCase{"ANonFinitePointerIsRefused", "pointer down inf 460\npointer up 540 nan\n", 2,
                   {"line 1: pointer: X and Y must be finite screen coordinates, not inf 460",
                    "line 2: pointer: X and Y must be finite screen coordinates, not 540 nan"}},
        ScriptCase{"ExpectRecordFindsAnyKindAtItsBackEnd",
                   "tap BtnBuy\nexpect record appsflyer revenue purchase value=1.99 currency=USD\n"
                   "expect record firebase user_property buyer value=yes\n",
                   0, {"ok: 2 expectations held"}},
        ScriptCase{"ExpectRecordOfAnEventIsExpectEventAtOneBackEnd",
                   "tap BtnGreet\nexpect record firebase event greet who=\"Ann Lee\"\n", 0, {}},
        ScriptCase{"ExpectRecordAtAnotherBackEndFails", "tap BtnBuy\nexpect record firebase revenue purchase\n", 1,
                   {"line 2: expect record firebase revenue purchase: no revenue purchase at firebase received; no "
                    "revenue records at firebase since"}},
        ScriptCase{"ExpectRecordShowsTheRecordsOfThatName", "tap BtnBuy\nexpect record appsflyer revenue purchase value=2\n",
                   1, {"received purchase value=1.99 currency=USD (appsflyer)"}},
        ScriptCase{"RecordsAndEventsShareOneCursor",
                   "tap BtnGreet\ntap BtnBuy\nexpect record appsflyer revenue purchase\nexpect event greet\n", 1,
                   {"line 4: expect event greet: no event greet after the last matched event (it came before that one); "
                    "no events since"}},
        ScriptCase{"ExpectCountTellsOneRecordFromTwo",
                   "tap BtnGreet\ntap BtnGreet\nexpect event greet\nexpect event greet\n"
                   "expect count firebase event greet 1\n",
                   1, {"line 5: expect count firebase event greet 1: 2 received: greet count=1 who=\"Ann Lee\" ratio=0.5 "
                       "(firebase) at "}},
        ScriptCase{"ExpectCountLooksAtTheWholeRunAndMovesNoCursor",
                   "tap BtnGreet\ntap BtnGreet\nexpect event greet count=2\n"
                   "expect count firebase event greet 2\nexpect count firebase event greet 1 count=1\n"
                   "expect count appsflyer event greet 0\nexpect count firebase event greet 0 count=3\n"
                   "tap BtnGreet\nexpect event greet\n",
                   0, {"ok: 6 expectations held"}},
        ScriptCase{"ExpectCountOfOtherKinds", "tap BtnBuy\nexpect count appsflyer revenue purchase 1 currency=USD\n"
                   "expect count firebase revenue purchase 0\nexpect count appsflyer event purchase 0\n", 0, {}},
        ScriptCase{"ExpectNoEventLooksAtEveryBackEnd",
                   "expect no event greet\ntap BtnGreet\nexpect no event greet count=2\nexpect no event greet\n", 1,
                   {"line 4: expect no event greet: 1 received: greet count=1"}},
        ScriptCase{"ExpectMusicNoneHoldsWhileNothingPlays", "expect music none\n", 0, {}},
        ScriptCase{"ExpectMusicOfAStoppedSourceSaysWhatItHolds", "expect music Audio/Music/theme\n", 1,
                   {"line 1: expect music Audio/Music/theme: Audio/Music/theme, stopped, pitch 1.00"}},
        ScriptCase{"ExpectMusicComparesClipAndPitch",
                   "tap BtnMusic\nexpect music Audio/Music/theme\nexpect music Audio/Music/theme 1.25\n"
                   "expect music Audio/Music/theme 1.249\nexpect music Audio/Music/theme 1\nexpect music theme\n"
                   "expect music none\n",
                   3,
                   {"line 5: expect music Audio/Music/theme 1: Audio/Music/theme, playing, pitch 1.25",
                    "line 6: expect music theme: Audio/Music/theme, playing", "line 7: expect music none: Audio/Music/theme"}},
        ScriptCase{"RestartNeedsTheProgram", "restart 5\n", 1,
                   {"line 1: restart 5: restart needs the program around the engine"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- blocks on the SDK file: a script run under two settings checks each its own way -----------

class HostScriptBlocks : public HostScript {
protected:
    // The base set-up has to come first, as it starts the engine. The scripts are run later, from
    // the test body, so the file is in place before any "if sdk" line looks into it.
    void SetUp() override {
        HostScript::SetUp();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the next line makes its path known. MEDIATION is a JSON string and WAIT a JSON
        // number, which lets the table try both kinds of value.
        std::ofstream(sdkDir_.path() / "sdk.json") << R"({"settings": {"MEDIATION": "None", "WAIT": 3}})";
        Sdk::SdkConfig::Get().file = (sdkDir_.path() / "sdk.json").string();
    }
    // Holds sdk.json for as long as the fixture lives, since the configuration is given only a
    // path and not the contents.
    Testing::TempDir sdkDir_;
};

// The same checks as for the first table, under the set-up that adds the SDK file. As a fixture of
// its own it needs its own TEST_P and its own instantiation.
TEST_P(HostScriptBlocks, RunOnlyTheBranchTheFileChooses) { RunTheCase(); }

INSTANTIATE_TEST_SUITE_P(
    Table, HostScriptBlocks,
    ::testing::Values(
        ScriptCase{"TheIfBranchRunsWhenTheValueMatches",
                  "if sdk settings MEDIATION None\nexpect active Nowhere\nelse\nexpect active Other\nend\n", 1,
                  {"line 2: expect active Nowhere"}},
        ScriptCase{"TheElseBranchRunsOtherwise",
                  "if sdk settings MEDIATION Admob\nexpect active Nowhere\nelse\nexpect active Other\nend\n", 1,
                  {"line 4: expect active Other"}},
        ScriptCase{"AMissingSectionOrKeyIsNoMatch",
                  "if sdk max MEDIATION None\nexpect active A\nend\nif sdk settings OPEN None\nexpect active B\nend\n", 0,
                  {"ok: 0 expectations held"}},
        ScriptCase{"ANumberComparesAsWritten", "if sdk settings WAIT 3\nexpect active Shown\nend\n", 1,
                  {"line 2: expect active Shown"}},
        ScriptCase{"NestedBlocksInsideASkippedOneStaySkipped",
                  "if sdk settings MEDIATION Admob\nif sdk settings WAIT 3\nexpect active A\nelse\nexpect active B\n"
                  "end\nend\n",
                  0, {}},
        ScriptCase{"ElseOrEndWithoutIfAndAnIfWithoutEndFail", "else\nend\nif sdk settings WAIT 3\n", 3,
                  {"line 1: else: no open if for it", "line 2: end: no open if for it", "line 3: this if has no end"}},
        ScriptCase{"ASecondElseFails", "if sdk settings WAIT 3\nelse\nelse\nend\n", 1,
                  {"line 3: else: no open if for it"}},
        ScriptCase{"AMalformedIfIsAUsageError", "if settings MEDIATION None\nif sdk settings MEDIATION\n", 2,
                  {"usage: if sdk SECTION KEY VALUE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what the commands do to the engine -------------------------------------------------------

// Records and log lines long out of memory still count: the counts, the shared cursor and the log
// see the whole run, as when everything was kept.
TEST_F(HostSession, ExpectationsSeeRecordsAndLinesThatLeftMemory) {
    // The recorder is filled directly, without a tap, so that the test knows exactly what is in it
    // and in which order: one early record first, then the fillers.
    auto& recorder = Platform::Sdk::Recorder::Get();
    recorder.Add("firebase", "event", "early", {{"n", std::int64_t{1}}});
    Debug::Log("an early line");
    // Three times the number kept is enough to push the early record out of memory. The index i
    // makes each filler distinct, so a script can ask for one certain old record, such as i=5.
    for (std::size_t i = 0; i < 3 * Platform::Sdk::Recorder::kKept; ++i) {
        recorder.Add("appsflyer", "event", "filler", {{"i", static_cast<std::int64_t>(i)}});
    }
    for (std::size_t i = 0; i < 3 * Logger::kKept; ++i) Debug::Log("filler");
    // Guards the test itself: if nothing had been dropped, the expectations below would hold
    // trivially and prove nothing about records that left memory. The next line does the same for
    // the log.
    ASSERT_LT(recorder.Records().size(), recorder.Total());
    ASSERT_LT(engine().log().Lines().size(), engine().log().Total());

    // The counts and "expect no event" move no cursor, so they may come before the two matches.
    // Those must stay in this order, early before filler i=3, because the cursor only moves
    // forward.
    const auto held = Script(
        "expect count firebase event early 1\nexpect count firebase event early 1 n=1\nexpect no event early n=2\n"
        "expect count appsflyer event filler 1 i=5\nexpect log an early line\n"
        "expect event early n=1\nexpect event filler i=3\n");
    EXPECT_EQ(held.failures, 0) << held.output;
    const auto failed =
        Script("expect event filler i=3\nexpect event early\nexpect count firebase event early 2\nexpect no event early\n");
    EXPECT_EQ(failed.failures, 3) << failed.output;
    // The list of events since the match is cut short with "..." and ends with the latest, so the
    // message stays readable after thousands of records.
    for (const std::string part : {"line 2: expect event early: no event early after the last matched event (it came before that one); "
                                   "events since: ..., filler, filler",
                                   "line 3: expect count firebase event early 2: 1 received: early n=1 (firebase) at ",
                                   "line 4: expect no event early: 1 received: early n=1 (firebase)"}) {
        EXPECT_NE(failed.output.find(part), std::string::npos) << part << "\nin:\n" << failed.output;
    }
}

// At 60 frames a second "wait 1" makes 60 frames, and "frames 3" brings the count to 63. At 30 a
// second "wait 2" makes 60 more, 123 in all: wait is given in seconds and turned into frames at
// the rate in force when it runs.
TEST_F(HostSession, WaitAndFramesStepAtTheTargetFrameRate) {
    const long before = engine().clock().frameCount;
    ASSERT_EQ(Script("wait 1\n").failures, 0);
    EXPECT_EQ(engine().clock().frameCount - before, 60);
    // Sixty steps of a sixtieth do not add up to exactly 1.0 in floating point, hence the small
    // tolerance.
    EXPECT_NEAR(engine().clock().realtimeSinceStartup, 1.0, 1e-9);
    ASSERT_EQ(Script("frames 3\n").failures, 0);
    EXPECT_EQ(engine().clock().frameCount - before, 63);
    Time::SetTargetFrameRate(30);
    ASSERT_EQ(Script("wait 2\n").failures, 0);
    EXPECT_EQ(engine().clock().frameCount - before, 123);
}

// Pause is told before focus both on leaving and on coming back. The 30 seconds go onto the clock
// in one piece: realtime moves on while the frame count stays 0.
TEST_F(HostSession, BackgroundPausesThenLosesFocusAndComesBackTheOtherWayRound) {
    ASSERT_EQ(Script("background 30\n").failures, 0);
    EXPECT_EQ(journal_, (Testing::HostJournal{"pause(true)", "focus(false)", "pause(false)", "focus(true)"}));
    EXPECT_NEAR(engine().clock().realtimeSinceStartup, 30.0, 1e-9);
    EXPECT_EQ(engine().clock().frameCount, 0);
    EXPECT_FALSE(engine().InBackground());
}

// The first script ends with the app still away, and the second brings it back. That works because
// being in the background is state of the engine and not of the script run.
TEST_F(HostSession, TimeAwayPassesWithoutFramesUntilForeground) {
    ASSERT_EQ(Script("background\nwait 120\n").failures, 0);
    EXPECT_TRUE(engine().InBackground());
    EXPECT_EQ(journal_, (Testing::HostJournal{"pause(true)", "focus(false)"}));
    EXPECT_EQ(engine().clock().frameCount, 0);
    // While the app is away, wait moves the clock without running frames; in the foreground the
    // same 120 seconds would have made 7200 frames at 60 a second.
    EXPECT_NEAR(engine().clock().realtimeSinceStartup, 120.0, 1e-9);
    ASSERT_EQ(Script("foreground\n").failures, 0);
    EXPECT_EQ(journal_.back(), "focus(true)");
}

// The commands write to the device state, from which the screen's "network:" entry can be checked
// as well. Switching on again gives the local network and not a mobile one.
TEST_F(HostSession, NetSwitchesReachability) {
    ASSERT_EQ(Script("net off\n").failures, 0);
    EXPECT_EQ(engine().device().reachability, NetworkReachability::NotReachable);
    ASSERT_EQ(Script("net on\n").failures, 0);
    EXPECT_EQ(engine().device().reachability, NetworkReachability::ReachableViaLocalAreaNetwork);
}

// No frames run between these steps, so the journal has no "held" entry: the pointer events are
// delivered by the commands themselves. The release is at the place of the last move and adds no
// further drag.
TEST_F(HostSession, PointerCommandsDragWhatIsUnderThePointer) {
    ASSERT_EQ(Script("pointer down 540 460\npointer move 540 520\npointer move 540 580\npointer up 540 580\n").failures, 0);
    EXPECT_EQ(journal_, (Testing::HostJournal{"pointer down", "drag 520", "drag 580", "pointer up"}));
}

// Uses one Session for all its lines, where Script would start a new one each time. The first
// greet is used up once matched, so the same expectation fails when repeated, and the next tap
// supplies a record after the cursor.
TEST_F(HostSession, TheEventCursorCarriesAcrossCommandsOfOneSession) {
    std::ostringstream out;
    Host::Session session(out);
    // The command is dereferenced without a check, so only lines that parse to a command may be
    // given here; a blank or malformed line belongs in a script case.
    auto run = [&](const char* line) { return session.Run(*Host::ParseLine(line).command); };
    ASSERT_TRUE(run("tap BtnGreet").ok);
    EXPECT_TRUE(run("expect event greet count=1").ok);
    EXPECT_FALSE(run("expect event greet count=1").ok);
    ASSERT_TRUE(run("tap BtnGreet").ok);
    EXPECT_TRUE(run("expect event greet count=2").ok);
}

// The frame between press and release lets objects that poll the pointer during Update see the
// tap. Without it the "held" entry would be missing, though the button would still get its click.
TEST_F(HostSession, TapHoldsThePointerDownThroughAFrameAtTheCentre) {
    const long before = engine().clock().frameCount;
    ASSERT_EQ(Script("tap BtnGreet\n").failures, 0);
    EXPECT_EQ(engine().clock().frameCount - before, 1) << "one frame between press and release";
    EXPECT_EQ(journal_, (Testing::HostJournal{"held"}));
    EXPECT_FALSE(PointerInput::IsDown());
    // The pointer stays at the button's centre after the release; only the down state is cleared.
    EXPECT_EQ(PointerInput::Position(), (Vector2{540.f, 1260.f}));
    EXPECT_EQ(Host::FindObject("Title").object->GetComponent<Text>()->text, "Clicked");
}

// Pad takes pointer events of its own, so a tap on it reaches the press and release handlers
// around the same single frame: down, then held, then up.
TEST_F(HostSession, TapOnAPadThatHearsThePointerPressesAndReleasesIt) {
    ASSERT_EQ(Script("tap Pad\n").failures, 0);
    EXPECT_EQ(journal_, (Testing::HostJournal{"pointer down", "held", "pointer up"}));
}

// Something else lies on top of BtnUnder, so pressing at its centre would hit the cover. The click
// goes straight to the object instead; a frame still runs, but with the pointer up, which is why
// no "held" is written.
TEST_F(HostSession, ACoveredTapGoesToTheObjectWithoutMovingThePointer) {
    ASSERT_EQ(Script("tap BtnUnder\n").failures, 0);
    EXPECT_EQ(engine().clock().frameCount, 1);
    EXPECT_TRUE(journal_.empty()) << "the pointer was not seen down";
}

// An object name in a pointer command stands for that object's centre, so moving to Title drags to
// y 960. The one frame run while the pointer is down accounts for "held".
TEST_F(HostSession, PointerStepsAtObjectsDrag) {
    ASSERT_EQ(Script("pointer down Pad\nframes 1\npointer move Title\npointer up Title\n").failures, 0);
    EXPECT_EQ(journal_, (Testing::HostJournal{"pointer down", "held", "drag 960", "pointer up"}));
}

// With the source inactive there is no music to compare. Asking for a clip then fails with its own
// message, while "music none" holds, so one failure is expected from the two lines.
TEST_F(HostSession, ExpectMusicWithoutASourceSaysSo) {
    Host::FindObject("Music").object->SetActive(false);
    const auto result = Script("expect music Audio/Music/theme\nexpect music none\n");
    EXPECT_EQ(result.failures, 1);
    EXPECT_NE(result.output.find("line 1: expect music Audio/Music/theme: no music source in the scene"), std::string::npos)
        << result.output;
}

// RunScript leaves the restart to the callback. An empty string means it worked, and other text is
// the reason it failed, shown at the line that asked.
TEST_F(HostSession, RestartHandsTheTimeAwayToTheProgramAndStartsTheCursorsAgain) {
    std::vector<double> restarts;
    // The second call is made to fail, so one run covers both results. A restart without a number
    // passes 0 seconds, which gives the recorded list 90 and 0.
    const Host::Restarter restart = [&](double seconds) {
        restarts.push_back(seconds);
        return restarts.size() == 2 ? std::string("the app would not start") : std::string();
    };
    std::istringstream in(
        "tap BtnGreet\ntap BtnBeep\nexpect event greet\ndump\n"
        "restart 90\n"
        "expect event greet\ndump\n"  // the engine here stays, so what it had is seen again
        "restart\n");
    std::ostringstream out;
    EXPECT_EQ(Host::RunScript(in, out, restart), 1);
    EXPECT_EQ(restarts, (std::vector<double>{90.0, 0.0}));
    const std::string shown = out.str();
    EXPECT_NE(shown.find("line 8: restart: the app would not start"), std::string::npos) << shown;
    // A dump shows only effects played since the last one. The same beep appearing in both dumps
    // shows that the restart also reset that mark.
    std::size_t effects = 0;
    // Stepping on by one after each match keeps find from returning the same place for ever. The
    // loop ends before the step when find gives npos.
    for (std::size_t at = 0; (at = shown.find("effects: Audio/UI/beep\n", at)) != std::string::npos; ++at) ++effects;
    EXPECT_EQ(effects, 2u) << shown;
}

// A stream that gives some lines and then fails to read, as a folder or a broken disk would.
class FailingBuffer : public std::streambuf {
public:
    // The read area points straight into head_, so the string must not be changed while the buffer
    // is in use. It is a member for that reason: it has to live as long as the stream reads.
    explicit FailingBuffer(std::string head) : head_(std::move(head)) { setg(head_.data(), head_.data(), head_.data() + head_.size()); }

protected:
    // Called by the stream once head_ is used up. The stream catches the exception and sets its
    // bad bit; returning end-of-file here would look like a script that simply ended.
    int_type underflow() override { throw std::ios_base::failure("read error"); }

private:
    std::string head_;
};

TEST_F(HostSession, AScriptThatCannotBeReadToItsEndFails) {
    FailingBuffer buffer("expect text Title Hello\n");
    std::istream in(&buffer);
    std::ostringstream out;
    EXPECT_EQ(Host::RunScript(in, out), 1);
    EXPECT_NE(out.str().find("line 2: the script could not be read from here on"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("FAILED: 1 failure"), std::string::npos) << out.str();
}

// --- the screen --------------------------------------------------------------------------------

TEST_F(HostSession, DumpShowsActiveObjectsByDepthThenTheSurvivingSetAndNewLogLines) {
    // Each of the three taps runs one frame, and 3 frames at 60 a second give the 0.05 s in the
    // heading.
    const auto first = Script("tap BtnGreet\ntap BtnBeep\ntap BtnMusic\ndump\n");
    EXPECT_EQ(first.failures, 0);
    // Compared as a whole, so a change to the layout, to the order of objects or to the test scene
    // shows up here. The inactive Panel and its child are absent, and inactive is the only reason:
    // they appear in the second screen.
    EXPECT_EQ(first.output,
              "== Test | frame 3 | 0.05 s | 2026-01-05 09:00:00 | network: local network ==\n"
              "Canvas\n"
              "  Title: text \"Clicked\"\n"
              "  BtnGreet: image, [button]\n"
              "  BtnLocked: [button, not interactable]\n"
              "  BtnPanel: [button]\n"
              "  BtnExit: [button]\n"
              "  Row1\n"
              "    Label: text \"one\"\n"
              "  Row2\n"
              "    Label: text \"two\"\n"
              "  Switch: [toggle off]\n"
              "  Pad: image\n"
              "  Listener\n"
              "  BtnBuy: [button]\n"
              "  Music: music Audio/Music/theme\n"
              "  BtnMusic: [button]\n"
              "  BtnBeep: [button]\n"
              "  BtnUnder: image, [button]\n"
              "  Cover: image\n"
              "-- surviving scene loads --\n"
              "Services: text \"online\"\n"
              "music: Audio/Music/theme, playing, pitch 1.25\n"
              "effects: Audio/UI/beep\n"
              "[info] greeted\n"
              "ok: 0 expectations held\n");

    // Time, wall clock, network, the trip away and newly active objects show on the next screen.
    const auto second = Script("tap BtnPanel\nwait 1.5\nbackground\nnet off\ndump\ndump\n");
    // The frame count goes on from 3: the tap adds 1 and 1.5 seconds add 90, which gives 94, and
    // 94 / 60 rounds to 1.57 s. The wall clock shows whole seconds and so reads 09:00:01. A
    // background without a number adds no time.
    EXPECT_NE(second.output.find("== Test | frame 94 | 1.57 s | 2026-01-05 09:00:01 | network: not reachable | in the "
                                 "background ==\n"),
              std::string::npos)
        << second.output;
    // The indentation is part of the search: Panel is one level below its root and Inner two.
    EXPECT_NE(second.output.find("  Panel\n    Inner: text \"inside\"\n"), std::string::npos) << second.output;
}

// The second dump comes straight after the first and must show nothing new. Greeted therefore
// appears twice in three dumps, once for each tap, and the two later beeps share one line.
TEST_F(HostSession, DumpShowsEachLogLineAndEffectOnce) {
    const auto result = Script("tap BtnGreet\ntap BtnBeep\ndump\ndump\ntap BtnGreet\ntap BtnBeep\ntap BtnBeep\ndump\n");
    // The newline in the searched text matters: without it the pattern for a single beep would
    // also match the start of the line with two, and the count would be 2.
    auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = result.output.find(part, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(count("[info] greeted"), 2u) << result.output;
    EXPECT_EQ(count("effects: Audio/UI/beep\n"), 1u) << result.output;
    EXPECT_EQ(count("effects: Audio/UI/beep, Audio/UI/beep\n"), 1u) << result.output;
}

// --- object lookup -------------------------------------------------------------------------------

TEST_F(HostSession, LookupByPathFindsInactiveObjectsAndByNameOnlyUniqueOnes) {
    // A full path reaches Inner although its parent is inactive. A bare name first looks among
    // active objects and is refused when several match, as the two Labels show.
    auto inner = Host::FindObject("Canvas/Panel/Inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ(Host::PathOf(*inner.object), "Canvas/Panel/Inner");
    EXPECT_EQ(Host::FindObject("Title").object, Host::FindObject("Canvas/Title").object);
    EXPECT_FALSE(Host::FindObject("Label"));
    EXPECT_FALSE(Host::FindObject(""));

    // An active object of the name wins over inactive ones, once the others go.
    auto row2 = Host::FindObject("Row2");
    ASSERT_TRUE(row2);
    // Only the row is switched off, not its Label. The Label counts as inactive through its
    // parent, which leaves the one in Row1 as the single active match.
    row2.object->SetActive(false);
    auto label = Host::FindObject("Label");
    ASSERT_TRUE(label) << label.error;
    EXPECT_EQ(Host::PathOf(*label.object), "Canvas/Row1/Label");

    // Two inactive objects of a name, and none active, is ambiguous too.
    Host::FindObject("Row1").object->SetActive(false);
    // With both rows off no active Label is left, and the lookup falls back to the inactive ones.
    // It refuses to pick one of the two, just as it does among active objects.
    EXPECT_NE(Host::FindObject("Label").error.find("2 inactive objects match"), std::string::npos);
}

// Names need not be unique among siblings, so even a full path can be ambiguous. The lookup
// reports that and does not return the first match.
TEST_F(HostSession, LookupReportsTwoObjectsOnOnePath) {
    GameObject::Create("Title", Host::FindObject("Canvas").object);
    const auto found = Host::FindObject("Canvas/Title");
    EXPECT_FALSE(found);
    EXPECT_EQ(found.error, "\"Canvas/Title\" is ambiguous: 2 objects have this path");
}

// One frame runs after the load is asked for, before the lookups. Objects of the old scene can
// then no longer be found, while those in the surviving set can.
TEST_F(HostSession, LookupFollowsTheActiveScene) {
    SceneManager::LoadScene("Other");
    Frames(1);
    EXPECT_TRUE(Host::FindObject("OtherRoot"));
    EXPECT_FALSE(Host::FindObject("Canvas/Title"));
    EXPECT_TRUE(Host::FindObject("Services")) << "the surviving set stays";
}

// --- interactive mode ----------------------------------------------------------------------------

class Pipe {
public:
    // fds_[0] is the end to read from and fds_[1] the end to write to. Both stay owned by this
    // class; read() only lends the descriptor.
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        // Goes through CloseWrite, since a test may already have closed the write end to signal
        // the end of input.
        CloseWrite();
        ::close(fds_[0]);
    }
    int read() const { return fds_[0]; }
    // Several tests write all their input before anything reads it, on the same thread. The text
    // must fit in the pipe's buffer, or the write would block with no reader to empty it.
    void Write(const std::string& text) { EXPECT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    // The reader sees the end of the input only when this end is closed. Setting -1 makes a second
    // call do nothing, where closing the old number again could hit a descriptor that has since
    // been reused.
    void CloseWrite() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

// The write end stays open, so the loop must return because of quit and not because the input
// ended. The tap after quit is there to show that lines already waiting in the pipe are dropped.
TEST_F(HostSession, InteractiveRunsCommandsAndShowsTheScreenAfterEach) {
    Pipe input;
    input.Write("tap BtnGreet\nexpect text Title Clicked\nexpect text Title Hello\nnonsense\nquit\ntap BtnPanel\n");
    std::ostringstream out;
    Host::RunInteractive(input.read(), out);
    const std::string shown = out.str();
    EXPECT_NE(shown.find("Title: text \"Hello\""), std::string::npos) << "the screen at start";
    EXPECT_NE(shown.find("Title: text \"Clicked\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("> ok\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("failed: the text is \"Clicked\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("error: unknown command \"nonsense\""), std::string::npos) << shown;
    EXPECT_FALSE(Host::FindObject("Canvas/Panel").object->activeSelf()) << "nothing runs after quit";
}

// The writer runs on its own thread because RunInteractive holds this one until the input ends.
// Closing the pipe is what lets it return, after it has run the final unfinished line.
TEST_F(HostSession, InteractiveRunsFramesInRealTimeUntilTheInputEnds) {
    Pipe input;
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        input.Write("tap BtnPanel");  // the last line, without its newline
        input.CloseWrite();
    });
    std::ostringstream out;
    Host::RunInteractive(input.read(), out);
    // The thread uses input by reference, so it must be finished before the pipe goes out of
    // scope.
    writer.join();
    // About 12 frames fit into 200 ms at 60 a second; asking for 5 leaves room for a slow machine.
    EXPECT_GE(engine().clock().frameCount, 5) << "frames ran while it waited for input";
    EXPECT_TRUE(Host::FindObject("Canvas/Panel").object->activeSelf());
}

// The input is neither closed nor ended with quit, so only the game's own request can stop the
// loop. Panel staying inactive shows that the next line was not run.
TEST_F(HostSession, InteractiveEndsWhenTheGameQuits) {
    Pipe input;
    input.Write("tap BtnExit\ntap BtnPanel\n");
    std::ostringstream out;
    Host::RunInteractive(input.read(), out);
    EXPECT_TRUE(engine().device().quitRequested);
    EXPECT_FALSE(Host::FindObject("Canvas/Panel").object->activeSelf());
}

// The callback reports success with an empty string, after which the loop goes on reading and
// reaches quit. The list shows that it was called once, with the 30 seconds from the command.
TEST_F(HostSession, InteractiveRestartsThroughTheProgram) {
    Pipe input;
    input.Write("restart 30\nquit\n");
    std::vector<double> restarts;
    std::ostringstream out;
    Host::RunInteractive(input.read(), out, [&](double seconds) {
        restarts.push_back(seconds);
        return std::string();
    });
    EXPECT_EQ(restarts, (std::vector<double>{30.0}));
}

}  // namespace
