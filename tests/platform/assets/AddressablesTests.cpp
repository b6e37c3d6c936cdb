/*
 * Checks loading assets by key: when a load finishes, how its callbacks run, how long an asset is
 * shared and how failures are reported. The common fixture registers a factory under "monster" and
 * counts its runs, so a test can tell a newly made asset from a shared one. A typical test starts
 * a load, attaches callbacks to the handle, steps the engine with Frames, then looks at the
 * status, the result and the error lines in the log. Two table-driven suites run one body over
 * timing cases and over failing keys. The closing tests cover AssetReference, which holds on to a
 * single load, and the tie between the catalog and its engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/Addressables.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

struct Skeleton {
    std::string name;
};

class AddressablesTest : public Testing::EngineFixture {
protected:
    void SetUp() override {
        // The lambda captures the fixture to bump its counter. Registration alone does not run it,
        // which is why a test may expect the counter to be 0 when a load is released early.
        Addressables::Register<Skeleton>("monster", [this] {
            ++made;
            return std::make_shared<Skeleton>(Skeleton{"monster"});
        });
    }
    // Counts error-level lines that contain the fragment, so warnings with the same words are
    // ignored. An empty fragment would match each error line, since find returns 0 for it.
    std::size_t ErrorLines(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : engine().log().Lines()) {
            if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) ++n;
        }
        return n;
    }
    int made = 0;
};

// --- completion timing ------------------------------------------------------------------------

struct TimingCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case name on failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
    int loadFrames;  // -1: leave the default
    // Number of single-frame steps at whose start the load must still be pending. With 0 the loop
    // in the test body is skipped and the load must be done at once.
    int framesToDone;
};

class AddressablesTiming : public AddressablesTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AddressablesTiming, CompletesAfterItsFramesAndCallsBackOnce) {
    const TimingCase& c = GetParam();
    // The negative marker stays in the table and is not passed on. The frame count has to be set
    // before the load starts.
    if (c.loadFrames >= 0) Addressables::SetLoadFrames("monster", c.loadFrames);
    int calls = 0;
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    // In the at_once case the load is already done here, so the callback runs inside OnCompleted
    // and the counter is 1 before any frame passes.
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>& h) {
        ++calls;
        EXPECT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
        EXPECT_EQ(h.Result()->name, "monster");
    });
    // With three_frames the handle is checked as pending after 0, 1 and 2 frames, and the third
    // step must complete it.
    for (int frame = 0; frame < c.framesToDone; ++frame) {
        EXPECT_FALSE(handle.IsDone()) << "after " << frame << " frames";
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
        EXPECT_EQ(handle.Result(), nullptr);
        EXPECT_EQ(calls, 0);
        Frames(1);
    }
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(calls, 1);
    // Extra frames would expose a completion that is delivered twice.
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(made, 1);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AddressablesTiming,
                         ::testing::Values(TimingCase{"default_next_frame", -1, 1}, TimingCase{"three_frames", 3, 3},
                                           TimingCase{"at_once", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressablesTest, ACallbackAddedAfterCompletionRunsAtOnceAndOnlyOnce) {
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    // The default load takes one frame, so the handle is done before the callback is attached.
    Frames(1);
    int calls = 0;
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++calls; });
    EXPECT_EQ(calls, 1);
    Frames(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AddressablesTest, CallbacksRunInTheOrderAdded) {
    std::vector<int> order;
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    // The index is captured by value; by reference, each callback would read a loop variable that
    // no longer exists.
    for (int i = 0; i < 3; ++i) handle.OnCompleted([&order, i](const AsyncOperationHandle<Skeleton>&) { order.push_back(i); });
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(AddressablesTest, ALoadStartedInACallbackCompletesOnALaterFrame) {
    AsyncOperationHandle<Skeleton> second;
    // The returned handle is a temporary that dies at the end of this statement. The load must
    // still complete, so dropping a handle does not release it.
    Addressables::LoadAssetAsync<Skeleton>("monster").OnCompleted(
        [&](const AsyncOperationHandle<Skeleton>&) { second = Addressables::LoadAssetAsync<Skeleton>("monster"); });
    Frames(1);
    // This frame ran the first callback, which started the second load. That load must wait for
    // the next frame even though it began while completions were being handled.
    ASSERT_TRUE(second.IsValid());
    EXPECT_FALSE(second.IsDone());
    Frames(1);
    EXPECT_TRUE(second.IsDone());
}

TEST_F(AddressablesTest, WaitForCompletionCompletesAtOnceAndCallbacksDoNotRunAgain) {
    // Five frames are set so that being done right after the wait can come only from
    // WaitForCompletion itself.
    Addressables::SetLoadFrames("monster", 5);
    int calls = 0;
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++calls; });
    auto asset = handle.WaitForCompletion();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name, "monster");
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(calls, 1);
    // Six frames go past the five the load was given, so a completion still waiting in a queue
    // would raise the count to 2.
    Frames(6);
    EXPECT_EQ(calls, 1);
}

TEST_F(AddressablesTest, LoadsShareTheAssetUntilAllAreReleased) {
    auto a = Addressables::LoadAssetAsync<Skeleton>("monster");
    auto b = Addressables::LoadAssetAsync<Skeleton>("monster");
    Frames(1);
    EXPECT_EQ(a.Result(), b.Result());
    EXPECT_EQ(made, 1);
    // One of two holders lets go. The asset must survive, so the load for c gets the same pointer
    // that b has.
    a.Release();
    auto c = Addressables::LoadAssetAsync<Skeleton>("monster");
    c.WaitForCompletion();
    EXPECT_EQ(c.Result(), b.Result()) << "b still holds it";
    // After these two releases nobody holds the asset, so the next load has to run the factory
    // again and the count goes from 1 to 2.
    b.Release();
    c.Release();
    Addressables::LoadAssetAsync<Skeleton>("monster").WaitForCompletion();
    EXPECT_EQ(made, 2);
}

TEST_F(AddressablesTest, ValuesAndJsonTextLoadAsTheirTypes) {
    Addressables::RegisterValue<std::string>("Sprites/Food/eyes_21", "eyes_21");
    Addressables::RegisterJsonText("Data/tuning", R"({"gold": 40})");
    auto sprite = Addressables::LoadAssetAsync<std::string>("Sprites/Food/eyes_21").WaitForCompletion();
    auto json = Addressables::LoadAssetAsync<nlohmann::json>("Data/tuning").WaitForCompletion();
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(*sprite, "eyes_21");
    EXPECT_EQ((*json)["gold"], 40);
}

// --- failures ---------------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
    std::string key;
    // Text expected both in the handle's error and in exactly one error line of the log.
    std::string errorFragment;
};

class AddressablesFailure : public AddressablesTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it is called by hand to keep the base
        // registration.
        AddressablesTest::SetUp();
        Addressables::Register<Skeleton>("makes_nothing", [] { return std::shared_ptr<Skeleton>(); });
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a factory returning a shared pointer.
        Addressables::Register<Skeleton>("throws", []() -> std::shared_ptr<Skeleton> { throw std::runtime_error("disk gone"); });
        Addressables::RegisterValue<std::string>("a_sprite", "eyes_21");
        Addressables::RegisterJsonText("broken_json", "{\"gold\": ");
        // The brackets are balanced, so the text is well-formed JSON and the failure must come
        // from its depth: 60,000 nested arrays against the 64 levels named in the expected
        // message.
        Addressables::RegisterJsonText("deep_json", "{\"gold\": " + std::string(60'000, '[') + std::string(60'000, ']') + "}");
    }
};

TEST_P(AddressablesFailure, FailsOnTheNextFrameWithOneErrorLine) {
    const FailureCase& c = GetParam();
    int calls = 0;
    AsyncOperationStatus heard = AsyncOperationStatus::None;
    AsyncOperationHandle<Skeleton> handle;
    // The key's suffix picks the type to load. A new JSON case must end in "_json", or it would be
    // requested as a Skeleton and fail for a different reason.
    if (c.key.ends_with("_json")) {
        auto json = Addressables::LoadAssetAsync<nlohmann::json>(c.key);
        // The comma operator does both steps in one statement: count the call, then keep the
        // status for the checks after the branches.
        json.OnCompleted([&](const AsyncOperationHandle<nlohmann::json>& h) { ++calls, heard = h.Status(); });
        EXPECT_FALSE(json.IsDone());
        Frames(1);
        EXPECT_EQ(json.Result(), nullptr);
        EXPECT_NE(json.Error().find(c.errorFragment), std::string::npos) << json.Error();
    } else {
        handle = Addressables::LoadAssetAsync<Skeleton>(c.key);
        handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>& h) { ++calls, heard = h.Status(); });
        EXPECT_FALSE(handle.IsDone());
        Frames(1);
        EXPECT_TRUE(handle.IsDone());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(handle.Result(), nullptr);
        EXPECT_NE(handle.Error().find(c.errorFragment), std::string::npos) << handle.Error();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, AsyncOperationStatus::Failed);
    Frames(2);
    // The first count catches an extra report with any wording, the second ties the report to this
    // case. Both come after two more frames, so a repeated report would show too.
    EXPECT_EQ(ErrorLines("Addressables:"), 1u);
    EXPECT_EQ(ErrorLines(c.errorFragment), 1u);
}

// In the other_type row the key holds a string while the test asks for a Skeleton. Its fragment
// stops before the name of the requested type.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressablesFailure,
    ::testing::Values(FailureCase{"empty_key", "", "empty key"},
                      FailureCase{"unknown_key", "Skeletons/ghost", "no asset is registered under the key \"Skeletons/ghost\""},
                      FailureCase{"other_type", "a_sprite", "is a string, not a"},
                      FailureCase{"factory_makes_nothing", "makes_nothing", "could not be made"},
                      FailureCase{"factory_throws", "throws", "could not be made: disk gone"},
                      FailureCase{"json_does_not_parse", "broken_json", "does not parse"},
                      FailureCase{"json_nested_too_deep", "deep_json", "nests deeper than 64 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressablesTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    int later = 0;
    auto first = Addressables::LoadAssetAsync<Skeleton>("monster");
    auto second = Addressables::LoadAssetAsync<Skeleton>("monster");
    // The exception must stay within this one callback: the next callback on the same handle and
    // the one on the second handle both have to run, which gives 2.
    first.OnCompleted([](const AsyncOperationHandle<Skeleton>&) { throw std::runtime_error("listener bug"); });
    first.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++later; });
    second.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++later; });
    Frames(1);
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(LogContains("listener bug"));
}

// --- release ----------------------------------------------------------------------------------

TEST_F(AddressablesTest, AReleasedPendingLoadNeverCallsBack) {
    int calls = 0;
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    // Copies stand for the same load, so a release through one of them makes the others invalid as
    // well.
    auto copy = handle;
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++calls; });
    handle.Release();
    Frames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(copy.IsDone());
    EXPECT_EQ(copy.Result(), nullptr);
    EXPECT_EQ(made, 0);
}

TEST_F(AddressablesTest, UsingAHandleThatIsNotValidLogsOneLineEach) {
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    handle.WaitForCompletion();
    // This release is valid and logs nothing. The four lines counted below come from the second
    // Release, OnCompleted, WaitForCompletion and the Release on a default-made handle.
    handle.Release();
    int calls = 0;
    handle.Release();
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++calls; });
    EXPECT_EQ(handle.WaitForCompletion(), nullptr);
    AsyncOperationHandle<Skeleton>().Release();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ErrorLines("on a handle that is not valid"), 4u);
}

TEST_F(AddressablesTest, AReleaseInsideACallbackSilencesTheRest) {
    int calls = 0;
    auto handle = Addressables::LoadAssetAsync<Skeleton>("monster");
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>& h) {
        ++calls;
        // The callback gets a const handle, so a copy is released instead. That ends the shared
        // load, and the second callback must be skipped, leaving the count at 1.
        AsyncOperationHandle<Skeleton>(h).Release();
    });
    handle.OnCompleted([&](const AsyncOperationHandle<Skeleton>&) { ++calls; });
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.IsValid());
}

// --- references -------------------------------------------------------------------------------

TEST_F(AddressablesTest, AReferenceKnowsWhetherItsKeyIsValid) {
    EXPECT_TRUE(AssetReference<Skeleton>("monster").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReference<Skeleton>("Skeletons/ghost").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReference<Skeleton>().RuntimeKeyIsValid());
}

TEST_F(AddressablesTest, AReferenceKeepsItsOneLoad) {
    AssetReference<Skeleton> reference("monster");
    // IsValid on a reference tells whether it holds a load, unlike RuntimeKeyIsValid, which asks
    // about the key. Here the key is registered but nothing is loaded yet.
    EXPECT_FALSE(reference.IsValid());
    auto handle = reference.LoadAssetAsync();
    EXPECT_TRUE(reference.IsValid());
    EXPECT_FALSE(reference.IsDone());
    // Loading again through the same reference starts nothing new: it returns the handle already
    // held and logs one error line.
    auto again = reference.LoadAssetAsync();
    EXPECT_EQ(again, handle);
    EXPECT_EQ(ErrorLines("is already loaded"), 1u);
    Frames(1);
    ASSERT_NE(reference.Asset(), nullptr);
    EXPECT_EQ(reference.Asset()->name, "monster");
    EXPECT_EQ(made, 1);

    reference.ReleaseAsset();
    EXPECT_FALSE(reference.IsValid());
    EXPECT_EQ(reference.Asset(), nullptr);
    // The reference is empty by now, so a second release is reported like one on an invalid
    // handle.
    reference.ReleaseAsset();
    EXPECT_EQ(ErrorLines("on a handle that is not valid"), 1u);
}

TEST_F(AddressablesTest, TheCatalogBelongsToItsEngine) {
    EXPECT_TRUE(Addressables::IsRegistered("monster"));
    // No registration survives a restart, so a test that restarts must register its keys again
    // before loading.
    Restart();
    EXPECT_FALSE(Addressables::IsRegistered("monster"));
}

}  // namespace
