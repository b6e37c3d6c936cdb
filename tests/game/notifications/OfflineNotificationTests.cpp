/*
 * Drives the reminder component and the notification manager through simulated trips to the
 * background and back, and checks what they ask of the simulated OS. Build puts both components on
 * one object, and the tests let at least one frame pass so that start-up is done before the app is
 * paused. Pausing fills the manager's queue, the focus loss hands it to the OS, and the return
 * cancels it. The outcome is read from the log, the recorder's "notifications" records and the OS
 * list of scheduled notifications.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/notifications/NotificationManager.h"
#include "game/notifications/OfflineNotification.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/os/NotificationCenter.h"
#include "platform/os/Permission.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"

using namespace Plumvale;
using Platform::DateTime;
using Platform::GameObject;
using Platform::Ref;
using Platform::Os::NotificationCenter;

namespace {

// Title and body of one entry end in the same digit, so a test can tell that both came from the
// same entry without knowing which text was drawn.
const std::vector<NotificationData> kTexts = {{"T0", "B0"}, {"T1", "B1"}, {"T2", "B2"}};

class OfflineNotificationTest : public Testing::EngineFixture {
protected:
    // The first scene's object, built as the editor wires it; it wakes when the build ends.
    Ref<OfflineNotification> Build(std::vector<NotificationData> texts = kTexts, bool managerFirst = true) {
        // Neither component wakes before this scope ends, so the manager reference and the texts
        // assigned below are already in place when they do.
        Platform::Engine::BuildScope scope;
        auto go = GameObject::Create("OfflineNotification");
        Ref<NotificationManager> manager;
        Ref<OfflineNotification> reminders;
        if (managerFirst) manager = go->AddComponent<NotificationManager>();
        reminders = go->AddComponent<OfflineNotification>();
        // The order of the AddComponent calls is the order on the object, the one thing that
        // managerFirst changes.
        if (!managerFirst) manager = go->AddComponent<NotificationManager>();
        reminders->notificationManager = manager;
        reminders->listNotificationData = std::move(texts);
        return reminders;
    }
    // Keeps the recorder's own order, so an index into the result follows the order in which the
    // calls were made.
    std::vector<Platform::Sdk::BackendRecord> Records(const std::string& kind) const {
        std::vector<Platform::Sdk::BackendRecord> out;
        for (const auto& r : Platform::Sdk::Recorder::Get().Records()) {
            if (r.backend == "notifications" && r.kind == kind) out.push_back(r);
        }
        return out;
    }
    static std::string Param(const Platform::Sdk::BackendRecord& r, const std::string& key) {
        for (const auto& [k, v] : r.params) {
            if (k == key) return Platform::Sdk::ToText(v);
        }
        // A missing key yields a visible text rather than an empty one, so it can't pass for a
        // parameter that is present but empty.
        return "<none>";
    }
};

TEST_F(OfflineNotificationTest, PausingQueuesThreeRemindersForTomorrowThatReachTheOsAtTheFocusLoss) {
    // At 05:30 the hour 06:00 of the same day is still ahead. The expected date of 11 March
    // therefore shows that reminders go to the next calendar day, not to the next time the clock
    // reads six.
    engine().SetWallLocal(DateTime::FromParts(2024, 3, 10, 5, 30, 0, DateTime::Kind::Local));
    auto reminders = Build();
    Frames(1);
    ASSERT_TRUE(reminders->notificationManager->Initialized());
    engine().EnterBackground();

    EXPECT_TRUE(LogContains("[Notification] Send Notification"));
    for (const char* when : {"03/11/2024 06:00:00", "03/11/2024 12:00:00", "03/11/2024 18:00:00"}) {
        EXPECT_TRUE(LogContains(std::string("[Notification] DeliveryTime: ") + when)) << when;
    }
    // The entries stay in the manager's queue after they are handed over, which is why they can be
    // inspected here with Scheduled() already true.
    const auto& queue = reminders->notificationManager->PendingNotifications();
    ASSERT_EQ(queue.size(), 3u);
    const char* channels[] = {"6h", "12h", "18h"};
    std::set<int> ids;
    for (int i = 0; i < 3; ++i) {
        const auto& r = *queue[static_cast<std::size_t>(i)]->Notification;
        EXPECT_EQ(r.Group(), channels[i]);
        // For i = 0, 1, 2 the hour comes to 6, 12 and 18, in step with the channel names.
        EXPECT_EQ(r.DeliveryTime(), DateTime::FromParts(2024, 3, 11, 6 * (i + 1), 0, 0, DateTime::Kind::Local));
        EXPECT_TRUE(r.ShouldAutoCancel());
        EXPECT_TRUE(r.Scheduled());
        // Dropping the first letter of "T2" leaves "2", so the body must be "B2". The test fixes
        // only the pairing, since the choice of text may vary.
        EXPECT_EQ(r.Body(), "B" + r.Title().substr(1)) << "title and body of one text";
        ids.insert(*r.Id());
    }
    // The set drops duplicates, so three entries mean three different ids.
    EXPECT_EQ(ids.size(), 3u);
    const auto schedules = Records("schedule");
    ASSERT_EQ(schedules.size(), 3u);
    for (const auto& s : schedules) {
        // The badge number tells which reminder a record belongs to: badge 2 must fire at 12:00:00
        // on channels[1], "12h".
        const int badge = std::stoi(Param(s, "badge"));
        EXPECT_EQ(Param(s, "fire_time"), "2024-03-11 " + std::string(badge == 1 ? "06" : badge == 2 ? "12" : "18") + ":00:00");
        EXPECT_EQ(s.name, channels[badge - 1]);
        EXPECT_EQ(Param(s, "replaced"), "0");
    }
    EXPECT_EQ(NotificationCenter::Scheduled().size(), 3u);
}

// The pause comes before the focus loss whatever the order of the components on the object.
TEST_F(OfflineNotificationTest, ThePauseComesBeforeTheFocusLossSoTheRemindersLeaveOnTheSameTrip) {
    for (const bool managerFirst : {true, false}) {
        SCOPED_TRACE(managerFirst ? "manager first" : "reminders first");
        // Scheduled reminders outlive Restart, but the manager's start cancels them in the frame
        // below. The second pass therefore counts its own three and not six.
        Restart();
        Build(kTexts, managerFirst);
        Frames(1);
        engine().EnterBackground();
        EXPECT_EQ(NotificationCenter::Scheduled().size(), 3u);
    }
}

TEST_F(OfflineNotificationTest, TheChannelsAreRegisteredOnceWithTheirSettingsAndSixIsTheDefault) {
    auto reminders = Build();
    Frames(1);
    const auto channels = Records("channel");
    ASSERT_EQ(channels.size(), 3u);
    const char* ids[] = {"6h", "12h", "18h"};
    for (int i = 0; i < 3; ++i) {
        const auto& c = channels[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.name, ids[i]);
        EXPECT_EQ(Param(c, "name"), "I'm hungry!");
        EXPECT_EQ(Param(c, "description"), ids[i]);
        EXPECT_EQ(Param(c, "importance"), "4");
        // Four flags joined in one text: "1010" means badge on, lights off, vibration on and no
        // bypass of do-not-disturb.
        EXPECT_EQ(Param(c, "show_badge") + Param(c, "lights") + Param(c, "vibration") + Param(c, "bypass_dnd"), "1010");
        EXPECT_EQ(Param(c, "lockscreen_visibility"), "1");
        EXPECT_EQ(Param(c, "vibration_pattern"), "");
    }
    // No group is given here, so the notification falls to the first channel registered.
    EXPECT_EQ(reminders->notificationManager->CreateNotification()->Group(), "6h");
    EXPECT_TRUE(LogContains("check_permission_alarm_True"));
}

TEST_F(OfflineNotificationTest, OnReturnEverythingIsCancelledAtOnceAndAgainTwoSecondsOfGameTimeLater) {
    Build();
    Seconds(3);  // the start-up cancel has run
    // Taken as a baseline, because start-up has already cancelled; the checks below count only
    // what the return adds.
    const auto before = Records("cancel_all_scheduled").size();
    engine().EnterBackground();
    engine().AdvanceRealTime(30);
    engine().EnterForeground();
    EXPECT_EQ(Records("cancel_all_scheduled").size(), before + 1) << "the manager's return step";
    EXPECT_TRUE(NotificationCenter::Scheduled().empty());
    Platform::Time::SetTimeScale(0.f);
    Seconds(5);
    EXPECT_EQ(Records("cancel_all_scheduled").size(), before + 1) << "the wait counts game time";
    Platform::Time::SetTimeScale(1.f);
    // The wait is bracketed: 1.9 s is still short of two seconds, and the 0.2 s that follow bring
    // it to 2.1 s.
    Seconds(1.9);
    EXPECT_EQ(Records("cancel_all_scheduled").size(), before + 1);
    Seconds(0.2);
    EXPECT_EQ(Records("cancel_all_scheduled").size(), before + 2);
}

TEST_F(OfflineNotificationTest, WithoutTheExactAlarmPermissionNothingIsRegisteredOrScheduled) {
    // Set before Build, so the refusal already stands when the components check the permission at
    // start-up.
    Platform::Os::PermissionSimulation()[Platform::Os::kScheduleExactAlarm] = Platform::Os::PermissionAnswer::Denied;
    auto reminders = Build();
    Seconds(3);
    EXPECT_TRUE(LogContains("check_permission_alarm_False"));
    EXPECT_FALSE(reminders->permission);
    EXPECT_FALSE(reminders->notificationManager->Initialized());
    engine().EnterBackground();
    engine().EnterForeground();
    // Longer than the two-second delayed cancel, so the empty record lists show that this step is
    // held back too.
    Seconds(3);
    EXPECT_TRUE(Records("channel").empty());
    EXPECT_TRUE(Records("schedule").empty());
    EXPECT_TRUE(Records("cancel_all_scheduled").empty());
    EXPECT_FALSE(LogContains("[Notification] Send Notification"));
}

TEST_F(OfflineNotificationTest, AReminderOutsideTheTextsOrTheDayIsRefusedWithAnErrorLine) {
    auto reminders = Build({{"T0", "B0"}, {"T1", "B1"}});
    Frames(1);
    struct Case {
        int index;
        int hour;
        const char* line;
    };
    // Each case breaks one limit: index 2 is the first past two texts, -1 lies below the list, and
    // 24 is the first hour past 23.
    for (const Case c : {Case{2, 18, "Zub error GetINotification indexData:2 fixedHour:18"},
                         Case{-1, 6, "Zub error GetINotification indexData:-1 fixedHour:6"},
                         Case{0, 24, "Zub error GetINotification indexData:0 fixedHour:24"}}) {
        EXPECT_EQ(reminders->GetINotification(c.index, "6h", c.hour), nullptr);
        EXPECT_TRUE(LogContains(c.line)) << c.line;
    }
    // Hour 0 is the lowest one accepted, and index 1 is the last valid one for two texts.
    const auto midnight = reminders->GetINotification(1, "12h", 0);
    ASSERT_NE(midnight, nullptr);
    EXPECT_EQ(midnight->Title(), "T1");
    // This test sets no wall clock, so the date is the day after the fixture's starting date.
    EXPECT_EQ(midnight->DeliveryTime(), DateTime::FromParts(2026, 1, 6, 0, 0, 0, DateTime::Kind::Local));
}

TEST_F(OfflineNotificationTest, WithTwoTextsEachDrawOfTheThirdSkipsThatReminderAndTheOthersStillGo) {
    Build({{"T0", "B0"}, {"T1", "B1"}});
    Frames(1);
    constexpr int kTrips = 30;
    for (int i = 0; i < kTrips; ++i) {
        engine().EnterBackground();
        engine().EnterForeground();
        Frames(1);
    }
    const auto skipped = engine().log().Count("Zub error GetINotification indexData:2");
    EXPECT_GT(skipped, 0u);
    EXPECT_LT(skipped, 3u * kTrips);
    // Every trip asks for three reminders, 90 in all. How many draw the absent text is left to
    // chance, but the sum is not: 25 skipped must leave 65 scheduled.
    EXPECT_EQ(Records("schedule").size() + skipped, 3u * kTrips);
}

TEST_F(OfflineNotificationTest, AfterARestartTheStateFileIsReadWithoutComplaintAndTheOldRemindersAreCancelled) {
    Build();
    Frames(1);
    engine().EnterBackground();
    Restart();
    EXPECT_EQ(NotificationCenter::Scheduled().size(), 3u) << "the OS kept them while the app was closed";
    Build();
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "notifications.bin"));
    EXPECT_EQ(engine().log().Count("NotificationFileStore"), 0u);
    const auto cancels = Records("cancel_all_scheduled");
    // One frame is too short for the delayed cancel, so only the immediate one is counted.
    ASSERT_EQ(cancels.size(), 1u) << "the manager's start runs its return step";
    // The count proves that the cancel found the three reminders of the previous run, not an empty
    // list.
    EXPECT_EQ(Param(cancels[0], "count"), "3");
}

}  // namespace
