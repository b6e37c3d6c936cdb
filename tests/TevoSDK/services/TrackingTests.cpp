/*
 * Pins the names and parameters of the analytics events the game sends through Tracking. The name
 * builders are pure functions and are tested without an engine. The funnel tests start the
 * services with consent already obtained, set the finished level count in the save file, call a
 * Tracking function and compare what the simulated Firebase and Appsflyer back ends recorded.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServicesRig.h"
#include "TevoSDK/Tracking.h"
#include "platform/sdk/Ump.h"
#include "platform/store/SaveFile.h"

namespace {

using namespace Platform;
using Sdk::RecordParams;
namespace Ump = Platform::Sdk::Ump;

// Only the outer spaces are trimmed. Each inner space becomes its own underscore, so "Two  Spaces"
// with two spaces gives "5_two__spaces", and an empty name is written as "empty" so that the id is
// still followed by a word.
TEST(TrackingNames, MonsterNamesAreTrimmedLoweredAndJoinedWithUnderscores) {
    struct Row {
        int id;
        const char* name;
        const char* expected;
    };
    for (const auto& r : std::vector<Row>{{3, " Big Blue ", "3_big_blue"}, {3, "", "3_empty"}, {5, "Two  Spaces", "5_two__spaces"},
                                          {1, "UPPER", "1_upper"}, {12, "x", "12_x"}}) {
        EXPECT_EQ(Tracking::GetCharName(r.id, r.name), r.expected) << '"' << r.name << '"';
    }
}

// The id is passed first but comes last in the result, and a capital inside the part name adds no
// separator: "HeadOnly" becomes "headonly".
TEST(TrackingNames, FoodItemNamesArePartNameInLowerCaseAndTheUnpaddedId) {
    EXPECT_EQ(Tracking::GetFoodItemName("12", "Eyes"), "eyes_12");
    EXPECT_EQ(Tracking::GetFoodItemName("7", "Body"), "body_7");
    EXPECT_EQ(Tracking::GetFoodItemName("4", "HeadOnly"), "headonly_4");
}

class TrackingFunnels : public Testing::ServicesTest {
protected:
    // The consent status must be set before the services start, so that they find it already
    // settled. The second of frames afterwards lets the managers run their Start, which comes a
    // frame after they wake, before a test sends events.
    void SetUp() override {
        Ump::Simulation().statusAtStart = Ump::ConsentStatus::Obtained;
        StartServices();
        Seconds(1);
    }
};

TEST_F(TrackingFunnels, TheLevelIdIsTheFinishedLevelCountInAtLeastFourDigits) {
    EXPECT_EQ(Tracking::LevelId(), "0000") << "before the first finished level";
    // The minus sign does not count towards the four digits, so -1 gives "-0001", and a longer
    // count such as 12345 is not cut.
    for (const auto& [count, text] : std::vector<std::pair<int, std::string>>{{4, "0004"}, {12345, "12345"}, {-1, "-0001"}}) {
        SaveFile::SetInt("done_level_count", count);
        EXPECT_EQ(Tracking::LevelId(), text);
    }
}

// `call` sends one event; `event` and `params` are what each back end must then have recorded. The
// order of the parameters is part of the comparison.
struct FunnelCase {
    std::function<void()> call;
    const char* event;
    RecordParams params;
};

TEST_F(TrackingFunnels, EveryFunnelSendsItsEventWithTheLevelIdFirstToBothBackEndsAsText) {
    SaveFile::SetInt("done_level_count", 4);
    // Wraps the text in a std::string so the value is plainly text; a RecordValue can hold an
    // integer as well.
    const auto s = [](const char* v) { return Sdk::RecordValue(std::string(v)); };
    const RecordParams ps{{"level_id", s("0004")}, {"position", s("video")}, {"status", s("free")}};
    const RecordParams pn{{"level_id", s("0004")}, {"position", s("video")}, {"name", s("eyes_12")}};
    // The failed unlock events send the same three parameters and add the status last, so their
    // expectation is built from the success one.
    RecordParams pns = pn;
    pns.emplace_back("status", s("SkipVideo"));
    const std::vector<FunnelCase> cases{
        {[] { Tracking::LogClaimBoxRewardClick("video", "free"); }, "claim_box_reward_click", ps},
        {[] { Tracking::LogClaimBoxRewardSuccess("video", "free"); }, "claim_box_reward_success", ps},
        {[] { Tracking::LogClaimBoxRewardFailed("video", "free"); }, "claim_box_reward_failed", ps},
        {[] { Tracking::LogFoodItemUnlockClick("video", "eyes_12"); }, "food_item_unlock_click", pn},
        {[] { Tracking::LogFoodItemUnlockSuccess("video", "eyes_12"); }, "food_item_unlock_success", pn},
        {[] { Tracking::LogFoodItemUnlockFailed("video", "eyes_12", "SkipVideo"); }, "food_item_unlock_failed", pns},
        {[] { Tracking::LogCharacterUnlockClick("video", "eyes_12"); }, "character_unlock_click", pn},
        {[] { Tracking::LogCharacterUnlockSuccess("video", "eyes_12"); }, "character_unlock_success", pn},
        {[] { Tracking::LogCharacterUnlockFailed("video", "eyes_12", "SkipVideo"); }, "character_unlock_failed", pns},
        {[] { Tracking::LogThemeUnlockClick("video", "eyes_12"); }, "theme_unlock_click", pn},
        {[] { Tracking::LogThemeUnlockSuccess("video", "eyes_12"); }, "theme_unlock_success", pn},
        {[] { Tracking::LogThemeUnlockFailed("video", "eyes_12", "SkipVideo"); }, "theme_unlock_failed", pns},
        {[] { Tracking::LogMusicUnlockClick("video", "eyes_12"); }, "music_unlock_click", pn},
        {[] { Tracking::LogMusicUnlockSuccess("video", "eyes_12"); }, "music_unlock_success", pn},
        {[] { Tracking::LogMusicUnlockFailed("video", "eyes_12", "SkipVideo"); }, "music_unlock_failed", pns},
    };
    // The back ends keep everything received since the start, including the events of earlier
    // rows, so only the newest record belongs to the call just made. Both back ends are read after
    // one call, since a single Tracking call has to reach both.
    for (const auto& c : cases) {
        c.call();
        for (const char* backend : {"firebase", "appsflyer"}) {
            const auto got = Received(backend);
            // Guards the back() calls below, which are undefined on an empty list.
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.back().name, c.event) << backend;
            EXPECT_EQ(got.back().params, c.params) << backend << " " << c.event;
        }
    }
    // HasLine compares whole lines, so this fixes the wording and the parameter layout of both
    // managers' log lines, each with its own prefix.
    EXPECT_TRUE(HasLine("FirebaseManager:LogEvent: food_item_unlock_click {\"level_id\": \"0004\", \"position\": \"video\", \"name\": \"eyes_12\"}"));
    EXPECT_TRUE(HasLine("AppsflyerManager: Log Event: food_item_unlock_click {\"level_id\": \"0004\", \"position\": \"video\", \"name\": \"eyes_12\"}"));
}

}  // namespace
