/*
 * Exercises the simulated OS notifications and permissions from the app's side, through
 * NotificationCenter, the NotificationPlatform link and Permission. A test schedules something,
 * moves the fixture's clock with Seconds, Frames or AdvanceRealTime, and then compares what the
 * center holds or shows, what the Recorder noted and what the engine logged. What the OS holds is
 * kept in sdk/notifications.json under the data folder, so a test that plants a file there does so
 * before the center is used or calls Restart to have it read again. Permission answers come from a
 * separate file, sdk.json, which is named through SdkConfig.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/os/NotificationCenter.h"
#include "platform/os/NotificationPlatform.h"
#include "platform/os/Permission.h"
#include "platform/sdk/Recorder.h"
#include "platform/sdk/SdkConfig.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"
#include "support/RecordLine.h"

using namespace Platform;
using namespace Platform::Os;
using Platform::Sdk::Recorder;

namespace {

class NotificationCenterTest : public Testing::EngineFixture {
protected:
    // The fire time counts from the engine's wall clock, not the machine's, so the tests can spell
    // out exact times: with the clock at 2026-01-05 09:00:00, At(1) gives 09:00:01. Take it right
    // before sending, because the offset is fixed at the moment of the call.
    OsNotification At(double secondsFromNow, std::string title = "t") {
        OsNotification n;
        n.title = std::move(title);
        n.fireTime = engine().WallNow().AddSeconds(secondsFromNow);
        return n;
    }
    // The records of the back end "notifications" of one kind, as "name k=v k=v".
    std::vector<std::string> Records(const std::string& kind) const {
        // The result keeps the order of recording, so a test can index it by call: the second
        // schedule is element 1. A kind that was never recorded gives an empty list, not a
        // failure.
        std::vector<std::string> out;
        for (const auto& r : Recorder::Get().Records()) {
            // The Recorder is shared by several back ends, so both the back end and the kind have
            // to match.
            if (r.backend != "notifications" || r.kind != kind) continue;
            out.push_back(Testing::RecordLine(r));
        }
        return out;
    }
};

TEST_F(NotificationCenterTest, AnIdTheOsHoldsReplacesTheEarlierNotificationAndAssignedIdsAreFree) {
    // Id 1 is used twice, so three sends leave two notifications held: the second send takes the
    // place of the first.
    NotificationCenter::SendNotificationWithExplicitID(At(60, "first"), "6h", 1);
    NotificationCenter::SendNotificationWithExplicitID(At(60, "second"), "6h", 1);
    const int assigned = NotificationCenter::SendNotification(At(60, "third"), "12h");
    const auto held = NotificationCenter::Scheduled();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].notification.title, "second");
    EXPECT_NE(assigned, 1);
    // The records keep all three sends, including the one that was replaced, which is why this
    // count is 3 while the center holds 2.
    const auto schedules = Records("schedule");
    ASSERT_EQ(schedules.size(), 3u);
    EXPECT_NE(schedules[1].find("replaced=1"), std::string::npos);
    // Searching backwards from position 0 finds a match only at the very start, so this is a
    // prefix test. The body, time and badge that follow in the line are left open.
    EXPECT_EQ(schedules[2].rfind("12h id=" + std::to_string(assigned) + " title=third", 0), 0u) << schedules[2];
}

TEST_F(NotificationCenterTest, ANotificationDueWhileRunningReachesTheAppAndOneDueWhileAwayIsOnlyShown) {
    std::vector<int> received;
    NotificationCenter::OnNotificationReceived().AddListener(
        [&](const ScheduledNotification& n) { received.push_back(n.id); });
    NotificationCenter::SendNotificationWithExplicitID(At(1), "6h", 10);
    NotificationCenter::SendNotificationWithExplicitID(At(30), "6h", 11);
    // Two seconds pass the time of id 10 (1 s) but not that of id 11 (30 s).
    Seconds(2);
    EXPECT_EQ(received, std::vector<int>{10});

    engine().EnterBackground();
    // The real time moves on by 60 s while the app is in the background, well past the 30 s of id
    // 11, so it comes due with no app running to hear of it.
    engine().AdvanceRealTime(60);
    engine().EnterForeground();
    // A frame runs after the return, so that a late callback for 11 would show up in the list
    // before it is checked.
    Frames(1);
    EXPECT_EQ(received, std::vector<int>{10}) << "11 came due while the app was away";
    // Both are shown: reaching the app comes on top of being displayed, it does not replace it.
    ASSERT_EQ(NotificationCenter::Displayed().size(), 2u);
    EXPECT_TRUE(NotificationCenter::Scheduled().empty());
    // The record for 11 carries the time it was scheduled for, 09:00:30, not the moment the app
    // came back, which is more than a minute after the start.
    EXPECT_EQ(Records("delivered"),
              (std::vector<std::string>{"6h id=10 fire_time=2026-01-05 09:00:01 while_running=1",
                                        "6h id=11 fire_time=2026-01-05 09:00:30 while_running=0"}));
}

TEST_F(NotificationCenterTest, CancellingLeavesWhatIsAlreadyShownAndRemovingClearsIt) {
    NotificationCenter::SendNotificationWithExplicitID(At(1), "6h", 1);
    NotificationCenter::SendNotificationWithExplicitID(At(100), "6h", 2);
    NotificationCenter::SendNotificationWithExplicitID(At(200), "6h", 3);
    engine().EnterBackground();
    // Ten seconds away bring only id 1 (1 s) due; ids 2 (100 s) and 3 (200 s) are still waiting
    // and can be cancelled.
    engine().AdvanceRealTime(10);
    engine().EnterForeground();
    // Id 2 goes first, so the call that cancels everything finds just id 3 left. That is the
    // count=1 in its record below.
    NotificationCenter::CancelScheduledNotification(2);
    NotificationCenter::CancelAllScheduledNotifications();
    EXPECT_TRUE(NotificationCenter::Scheduled().empty());
    ASSERT_EQ(NotificationCenter::Displayed().size(), 1u) << "1 was shown while the app was away";
    NotificationCenter::CancelAllDisplayedNotifications();
    EXPECT_TRUE(NotificationCenter::Displayed().empty());
    EXPECT_EQ(Records("cancel_scheduled"), std::vector<std::string>{"2"});
    // The count leaves out id 1, which was no longer scheduled but displayed, and which the next
    // record counts instead.
    EXPECT_EQ(Records("cancel_all_scheduled"), std::vector<std::string>{"all count=1"});
    EXPECT_EQ(Records("remove_all_displayed"), std::vector<std::string>{"all count=1"});
}

TEST_F(NotificationCenterTest, WhatTheOsHoldsOutlivesARestartOfTheApp) {
    // One hour ahead keeps this one scheduled across the restart, while the one sent below, due
    // after 1 s, is already displayed by then. Both lists are thus tested for surviving.
    auto n = At(3600, "kept");
    n.number = 2;
    NotificationCenter::SendNotificationWithExplicitID(n, "6h", 42);
    NotificationCenter::SendNotificationWithExplicitID(At(1), "12h", 43);
    Seconds(2);
    Restart();
    const auto held = NotificationCenter::Scheduled();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].id, 42);
    EXPECT_EQ(held[0].channel, "6h");
    EXPECT_EQ(held[0].notification.title, "kept");
    EXPECT_EQ(held[0].notification.number, 2);
    // Compared with the original DateTime and not with a printed time, so ticks lost on the way
    // through the file would be noticed.
    EXPECT_EQ(held[0].notification.fireTime, n.fireTime);
    ASSERT_EQ(NotificationCenter::Displayed().size(), 1u);
    EXPECT_EQ(NotificationCenter::Displayed()[0].id, 43);
    // Id 42 is still held from before the restart. If a newly assigned id could be 42 as well, the
    // new notification would silently replace the kept one.
    EXPECT_NE(NotificationCenter::SendNotification(At(60), "6h"), 42);
}

TEST_F(NotificationCenterTest, AnUnreadableOsFileIsOneLineAndTheOsHoldsNothing) {
    // The folder does not have to exist yet, and an output stream does not create one, so it is
    // made first. The file must be in place before the first call to the center here, as no
    // Restart follows.
    std::filesystem::create_directories(dataDir() / "sdk");
    std::ofstream(dataDir() / "sdk" / "notifications.json") << "{\"scheduled\": 3}";
    EXPECT_TRUE(NotificationCenter::Scheduled().empty());
    EXPECT_EQ(engine().log().Count("notifications.json cannot be read (a list of notifications is not an array); the OS "
                                   "holds no notifications"),
              1u);
}

// A whole number that does not fit its field is refused, never converted (the conversion of
// 1e10 or 1e300 to an int is undefined): the file is dropped with one line naming the value.
TEST_F(NotificationCenterTest, AWholeNumberThatDoesNotFitItsFieldDropsTheOsFileWithOneLine) {
    const auto file = dataDir() / "sdk" / "notifications.json";
    // The numbers are passed as text so they land in the JSON exactly as written; a C++ int could
    // not carry 1e10, 1.5 or a quoted "7". An empty number leaves the whole field out, which is
    // how the cases about other fields stay valid in this one.
    const auto entry = [](const std::string& id, const std::string& ticks, const std::string& number) {
        return R"({"id": )" + id + R"(, "channel": "6h", "title": "t", "text": "", "data": "", "auto_cancel": true,
                  "fire_ticks": )" + ticks + R"(, "small_icon": "", "large_icon": "")" +
               (number.empty() ? "" : R"(, "number": )" + number) + "}";
    };
    const auto document = [&](const std::string& scheduled, const std::string& last) {
        return R"({"scheduled": [)" + scheduled + R"(], "displayed": [], "last_assigned_id": )" + last + "}";
    };
    // An hour ahead, so that a valid entry is still scheduled, and not already due, when the last
    // part of the test looks for it.
    const std::string ticks = std::to_string(engine().WallNow().AddSeconds(3600).Ticks());
    // Each problem is a piece of the expected log line. 2147483648 is the first value past an int,
    // and 18446744073709551615 must be named in full, not as a wrapped or rounded number. 1e10 is
    // read as a floating value and so is printed as 10000000000.0. A fraction and a quoted number
    // are refused too, even though 1.5 and 7 lie inside the range.
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"id 1e10", document(entry("1e10", ticks, ""), "0"),
         "\"id\" must be a whole number from -2147483648 to 2147483647, not 10000000000.0"},
        {"id 2^64-1", document(entry("18446744073709551615", ticks, ""), "0"), "not 18446744073709551615"},
        {"id 2^31", document(entry("2147483648", ticks, ""), "0"), "not 2147483648"},
        {"id 1.5", document(entry("1.5", ticks, ""), "0"), "\"id\" must be a whole number from"},
        {"id as text", document(entry("\"7\"", ticks, ""), "0"), "\"id\" must be a whole number"},
        {"ticks -1", document(entry("1", "-1", ""), "0"), "\"fire_ticks\" must be a whole number from 0 to"},
        {"ticks 1e300", document(entry("1", "1e300", ""), "0"), "\"fire_ticks\" must be a whole number from 0 to"},
        {"number 1e10", document(entry("1", ticks, "1e10"), "0"), "\"number\" must be a whole number"},
        {"last id 1.5", document("", "1.5"), "\"last_assigned_id\" must be a whole number"},
    };
    std::filesystem::create_directories(file.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before Restart has it read.
        std::ofstream(file, std::ios::trunc) << c.text;
        // The counts of exactly one below hold in every round only because the restart also begins
        // with a fresh log.
        Restart();
        EXPECT_TRUE(NotificationCenter::Scheduled().empty());
        // This has to be an ASSERT: the message two lines further down takes the last log line,
        // which must exist.
        ASSERT_EQ(engine().log().Count("the OS holds no notifications"), 1u);
        EXPECT_EQ(engine().log().Count(file.string() + " cannot be read ("), 1u);
        EXPECT_EQ(engine().log().Count(c.problem), 1u) << engine().log().Lines().back().text;
    }
    // The counterpart to the refusals: the largest int as the id and as the last assigned id, and
    // the smallest int as the number, are all accepted.
    std::ofstream(file, std::ios::trunc) << document(entry("2147483647", ticks, "-2147483648"), "2147483647");
    Restart();
    ASSERT_EQ(NotificationCenter::Scheduled().size(), 1u) << "the ends of the range fit";
    EXPECT_EQ(NotificationCenter::Scheduled()[0].id, 2147483647);
}

TEST_F(NotificationCenterTest, AnOsFileThatIsNotASmallRegularFileIsOneLineAndTheOsHoldsNothing) {
    const auto file = dataDir() / "sdk" / "notifications.json";
    // Opening a pipe nobody writes to would block, and a device that yields zeros never ends, so
    // an implementation that simply reads the file would hang here instead of failing.
    for (const auto kind : {Testing::OddFile::Folder, Testing::OddFile::Fifo, Testing::OddFile::DevZero,
                            Testing::OddFile::IoError, Testing::OddFile::Huge}) {
        SCOPED_TRACE(Testing::ToString(kind));
        Testing::PutOddFile(file, kind);
        Restart();
        EXPECT_TRUE(NotificationCenter::Scheduled().empty());
        // The path may appear once in the whole log, so the refusal is neither repeated on the
        // second look at the file nor split over several lines that name it.
        EXPECT_EQ(engine().log().Count(file.string()), 1u);
        EXPECT_EQ(engine().log().Count("the OS holds no notifications"), 1u);
    }
}

TEST_F(NotificationCenterTest, AnOsFileThatCannotBeWrittenIsSaidOnceInTheLogAndOnStderr) {
    const auto file = dataDir() / "sdk" / "notifications.json";
    // The temporary file cannot be made (a folder that is not empty stays in its place).
    std::filesystem::create_directories(file.string() + ".tmp/inside");
    ::testing::internal::CaptureStderr();
    // Five sends meet the same blocked file, yet the checks below allow one complaint in total,
    // not one for each send.
    for (int id = 1; id <= 5; ++id) NotificationCenter::SendNotificationWithExplicitID(At(60), "6h", id);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine().log().Count("Notifications: cannot write " + file.string()), 1u);
    // Counting line ends covers everything on the error stream since the capture began, so any
    // other output in between would fail this as well.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("Notifications: cannot write " + file.string()), std::string::npos) << said;
    // A failed write costs only the copy on disk; the list in memory still has all five.
    EXPECT_EQ(NotificationCenter::Scheduled().size(), 5u) << "the OS still holds them for this run";
}

TEST_F(NotificationCenterTest, ThePlatformLinkSchedulesOnTheRecordsGroupAndStoresTheAssignedId) {
    NotificationPlatform link;
    // The default channel has to be set before the record is made, because the new record takes
    // its group from it.
    link.SetDefaultChannelId("6h");
    auto record = link.CreateNotification();
    EXPECT_EQ(record->Group(), "6h");
    EXPECT_EQ(record->DeliveryTime(), DateTime::MinValue()) << "unset, an Android time is the earliest date";
    // Setting a subtitle is accepted without an error but has no effect, and reading it gives no
    // value.
    record->SetSubtitle("dropped");
    EXPECT_EQ(record->Subtitle(), std::nullopt);
    // Half a second past 09:00:00 is recorded below as 09:00:00, since the printed time has whole
    // seconds.
    record->SetDeliveryTime(engine().WallNow().AddSeconds(0.5));
    record->SetBadgeNumber(4);
    link.ScheduleNotification(*record);
    // The test never gave the record an id. Scheduling writes the assigned one back into the same
    // record, along with the scheduled mark, and the id has to be there before it is dereferenced
    // below.
    EXPECT_TRUE(record->Scheduled());
    ASSERT_TRUE(record->Id());
    EXPECT_EQ(Records("schedule").at(0), "6h id=" + std::to_string(*record->Id()) +
                                             " title= body= fire_time=2026-01-05 09:00:00 badge=4 replaced=0");

    std::vector<NotificationRecordPtr> heard;
    link.NotificationReceived.AddListener([&](const NotificationRecordPtr& r) { heard.push_back(r); });
    Seconds(1);
    ASSERT_EQ(heard.size(), 1u);
    // The link passes on a record for what the center delivered, so the two are matched by id and
    // badge and not by pointer.
    EXPECT_EQ(heard[0]->Id(), record->Id());
    EXPECT_EQ(heard[0]->BadgeNumber(), 4);
    // The link listens to the center's own event, which outlives this local object. Dispose must
    // take that listener away, or a later delivery would call into a link that is gone.
    link.Dispose();
    EXPECT_EQ(NotificationCenter::OnNotificationReceived().ListenerCount(), 0u);
}

TEST_F(NotificationCenterTest, ChannelsAreRecordedWithEverySetting) {
    // The settings are given by position. The four flags alternate (false, true, false, true), so
    // swapping two neighbours would change the record below.
    NotificationChannel channel{"6h", "I'm hungry!", "6h", 4, false, true, false, true, {100, 200}, 1};
    NotificationCenter::RegisterNotificationChannel(channel);
    EXPECT_EQ(NotificationCenter::GetNotificationChannel("6h")->name, "I'm hungry!");
    // An id that was never registered gives an empty result, so callers have to test it before
    // they use it as the line above does.
    EXPECT_FALSE(NotificationCenter::GetNotificationChannel("12h"));
    EXPECT_EQ(Records("channel"),
              std::vector<std::string>{"6h name=I'm hungry! description=6h importance=4 bypass_dnd=0 show_badge=1 "
                                       "lights=0 vibration=1 vibration_pattern=100,200 lockscreen_visibility=1"});
}

TEST_F(NotificationCenterTest, PermissionsAnswerByDefaultAndEveryCallIsRecorded) {
    // The two defaults differ: exact alarms are granted from the start, posting notifications only
    // after a request.
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(kScheduleExactAlarm));
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kPostNotifications)) << "granted only once asked";
    Permission::RequestUserPermission(kPostNotifications);
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(kPostNotifications));
    // The checks made by this test are themselves recorded, one line for each call in order, and
    // the third shows the answer changed by the request.
    EXPECT_EQ(Records("permission_check"),
              (std::vector<std::string>{"android.permission.SCHEDULE_EXACT_ALARM granted=1",
                                        "android.permission.POST_NOTIFICATIONS granted=0",
                                        "android.permission.POST_NOTIFICATIONS granted=1"}));
    EXPECT_EQ(Records("permission_request"), std::vector<std::string>{"android.permission.POST_NOTIFICATIONS granted=1"});
}

TEST_F(NotificationCenterTest, TheSdkFileSetsThePermissionAnswersAndABadAnswerIsOneLine) {
    const auto file = dataDir() / "sdk.json";
    // One valid answer and three bad ones: a text that is not a known answer, and two bools. The
    // file is written and named in the config before the first permission call, so that the
    // answers come from it.
    std::ofstream(file) << R"({"notifications": {"permissions": {
        "android.permission.SCHEDULE_EXACT_ALARM": "denied",
        "android.permission.POST_NOTIFICATIONS": false,
        "android.permission.CAMERA": "maybe",
        "android.permission.RECORD_AUDIO": true}}})";
    Sdk::SdkConfig::Get().file = file.string();
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kScheduleExactAlarm));
    // A bool is refused, never taken as granted or denied: the default (ask) stays.
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(kPostNotifications));
    Permission::RequestUserPermission(kPostNotifications);
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(kPostNotifications)) << "asked, so granted";
    // With "maybe" refused, this permission falls back to its default, which is granted without
    // asking.
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission("android.permission.CAMERA"));
    // The audio permission is never checked in this test, yet its bad answer is logged. So entries
    // are judged when the file is read, not when they are used, and checking a permission again
    // adds no second line.
    for (const char* name : {"android.permission.CAMERA", "android.permission.POST_NOTIFICATIONS",
                             "android.permission.RECORD_AUDIO"}) {
        EXPECT_EQ(engine().log().Count(std::string(name) + " in the SDK file must be"), 1u) << name;
    }
}

}  // namespace
