/*
 * Drives a notification manager through simulated trips to the background and back, and checks
 * what reaches the OS, the log and the state file. Records start in Record, enter the queue
 * through ScheduleNotification, and in the queueing modes go to the OS when LoseFocus runs. The
 * same focus loss writes the entries marked Reschedule to notifications.bin, and Return reads them
 * back. Make has to come before Record, because CreateNotification throws until the manager is
 * initialized. Tests that loop over several cases call Restart and clear leftover state first,
 * since files and OS notifications would otherwise pass from one case to the next.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/notifications/NotificationManager.h"
#include "platform/engine/Engine.h"
#include "platform/os/NotificationCenter.h"
#include "platform/sdk/Recorder.h"
#include "support/EngineFixture.h"
#include "support/OddFiles.h"

using namespace Plumvale;
using Platform::DateTime;
using Platform::GameObject;
using Platform::Ref;
using Platform::Os::NotificationCenter;
using Mode = NotificationManager::OperatingMode;

namespace {

class NotificationManagerTest : public Testing::EngineFixture {
protected:
    // The mode is set before Initialize, so the start step already runs under it. The channel "6h"
    // comes first in the list and so becomes the default group of new records. With initialize
    // false the caller gets a manager that still refuses its operations.
    Ref<NotificationManager> Make(Mode mode = Mode::QueueClearAndReschedule, bool initialize = true) {
        auto manager = GameObject::Create("Notifications")->AddComponent<NotificationManager>();
        manager->mode = mode;
        if (initialize) manager->Initialize({{"6h", "I'm hungry!", "6h"}, {"12h", "I'm hungry!", "12h"}});
        return manager;
    }
    // The date is fixed, so the fixture's clock has to stand before it for these records to count
    // as future ones.
    DateTime Tomorrow(int hour) const { return DateTime::FromParts(2026, 1, 6, hour, 0, 0, DateTime::Kind::Local); }
    // Builds a record without queueing it. It has no effect until a test passes it to
    // ScheduleNotification, so a test can still set a badge or an id first.
    NotificationRecordPtr Record(const Ref<NotificationManager>& m, DateTime at, std::string title = "t") {
        auto record = m->CreateNotification();
        record->SetTitle(std::move(title));
        record->SetDeliveryTime(at);
        return record;
    }
    void LoseFocus() { engine().EnterBackground(); }
    void Return() { engine().EnterForeground(); }
    // Returns the raw bytes, zeros included. A file that cannot be opened gives an empty string,
    // which is why several tests check the size before they look at single bytes.
    std::string StateFile() const {
        std::ifstream in(dataDir() / "notifications.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The badge numbers the OS got, in the order the records were handed over, by title.
    std::vector<std::string> Handed() const {
        std::vector<std::string> out;
        // This walks everything the recorder holds, not just the latest focus loss, so a test that
        // compares the whole list should cause one handover. A record without a badge gives its
        // title alone, as in "plain" against "badged 9".
        for (const auto& r : Platform::Sdk::Recorder::Get().Records()) {
            if (r.backend != "notifications" || r.kind != "schedule") continue;
            std::string line;
            for (const auto& [k, v] : r.params) {
                if (k == "title" || k == "badge") line += (line.empty() ? "" : " ") + Platform::Sdk::ToText(v);
            }
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(NotificationManagerTest, EveryOperationBeforeInitializeAndASecondInitializeFail) {
    auto m = Make(Mode::QueueClearAndReschedule, false);
    EXPECT_FALSE(m->Initialized());
    // The message is part of the contract, and EXPECT_THROW checks the type alone, so the error is
    // caught by hand here. FAIL leaves the test if nothing was thrown.
    try {
        m->ScheduleNotification(std::make_shared<NotificationRecord>());
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Must call Initialize() first.");
    }
    EXPECT_THROW(m->CreateNotification(), std::logic_error);
    EXPECT_THROW(m->CancelAllNotifications(), std::logic_error);
    EXPECT_THROW(m->DismissAllNotifications(), std::logic_error);
    // An empty channel list is enough to count as initialized: the second call below fails even
    // though the first registered nothing.
    m->Initialize({});
    try {
        m->Initialize({});
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "NotificationsManager already initialized.");
    }
}

TEST_F(NotificationManagerTest, ChannelsAreRegisteredInOrderAndTheFirstIsTheDefault) {
    auto m = Make();
    EXPECT_EQ(m->CreateNotification()->Group(), "6h");
    const auto channel = NotificationCenter::GetNotificationChannel("12h");
    // A fatal check, because the lines below read through the result and there would be nothing to
    // read if the channel was not registered.
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->importance, 4);
    EXPECT_EQ(channel->lockScreenVisibility, 1);
    EXPECT_TRUE(channel->canShowBadge);
    EXPECT_TRUE(channel->enableVibration);
    EXPECT_FALSE(channel->enableLights);
    EXPECT_FALSE(channel->canBypassDnd);
}

TEST_F(NotificationManagerTest, ThreeQueuedForTomorrowReachTheOsAtTheFocusLossNumberedInTimeOrder) {
    auto m = Make();
    // The records are queued out of time order on purpose. Had they been queued as 6, 12, 18, a
    // manager that skipped the sort would give the same result.
    m->ScheduleNotification(Record(m, Tomorrow(12), "noon"));
    m->ScheduleNotification(Record(m, Tomorrow(18), "evening"));
    m->ScheduleNotification(Record(m, Tomorrow(6), "morning"));
    EXPECT_TRUE(NotificationCenter::Scheduled().empty()) << "queued until the focus loss";
    LoseFocus();
    // Sorted by time, numbered 1, 2, 3, handed over from the last to the first.
    EXPECT_EQ(Handed(), (std::vector<std::string>{"evening 3", "noon 2", "morning 1"}));
    EXPECT_EQ(NotificationCenter::Scheduled().size(), 3u);
    // The entries stay in the queue after the handover, now flagged as scheduled. Their badge is
    // empty again, so the next focus loss does not take the generated numbers for badges set by
    // the caller.
    for (const auto& e : m->PendingNotifications()) {
        EXPECT_TRUE(e->Notification->Scheduled());
        EXPECT_EQ(e->Notification->BadgeNumber(), std::nullopt) << "the numbers were only for the OS";
    }
    // The explicit length 5 is needed because the text holds zero bytes, and without it the string
    // would end after the first byte. After the leading 1 come four bytes of record count, lowest
    // byte first, here 0.
    EXPECT_EQ(StateFile(), std::string("\x01\x00\x00\x00\x00", 5)) << "none is marked to be rescheduled";
}

TEST_F(NotificationManagerTest, RecordsQueuedInOneFrameGetDistinctIdsAndTheOsKeepsEveryOne) {
    auto m = Make();
    std::set<int> ids;
    // No frame runs between the three calls, so the ids cannot rely on the clock having moved on.
    for (int hour : {6, 12, 18}) ids.insert(*m->ScheduleNotification(Record(m, Tomorrow(hour)))->Notification->Id());
    EXPECT_EQ(ids.size(), 3u);
    // A generated id also steps past one already handed to the OS and still in the queue.
    LoseFocus();
    Return();
    auto kept = Record(m, Tomorrow(9));
    // Repeats the generator's own steps for the current time: text, then hash, then id. The record
    // queued next would start from this same id, so it has to notice the clash and take another.
    kept->SetId(NotificationManager::IdFromHash(NotificationManager::Hash(NotificationManager::IdText(engine().WallNow()))));
    m->ScheduleNotification(kept);
    auto fresh = m->ScheduleNotification(Record(m, Tomorrow(10)));
    EXPECT_NE(fresh->Notification->Id(), kept->Id());
    LoseFocus();
    // The first three records were not marked Reschedule, so the return cancelled them without
    // queueing them again. That leaves these two, and two entries at the OS show that neither
    // replaced the other.
    EXPECT_EQ(NotificationCenter::Scheduled().size(), 2u);
}

TEST_F(NotificationManagerTest, TheIdFromAHashIsNeverNegative) {
    EXPECT_EQ(NotificationManager::IdFromHash(-5), 5);
    EXPECT_EQ(NotificationManager::IdFromHash(7), 7);
    // The smallest 32-bit value has no positive counterpart in the same type, so plain negation
    // would overflow. It maps to the largest int instead.
    EXPECT_EQ(NotificationManager::IdFromHash(std::numeric_limits<std::int32_t>::min()), std::numeric_limits<int>::max());
    // The text has two digits each for year, month, day, hour, minute and second, followed by six
    // digits of the fraction. The seventh digit is cut, not rounded: 1234567 ends as 123456, not
    // 123457.
    EXPECT_EQ(NotificationManager::IdText(DateTime(DateTime::FromParts(2026, 1, 6, 6, 7, 8).Ticks() + 1234567)),
              "260106060708123456");
}

TEST_F(NotificationManagerTest, AtTheFocusLossOneDueWithinTwoSecondsIsDroppedAndOneThreeAheadIsKept) {
    auto m = Make();
    const DateTime now = engine().WallNow();
    m->ScheduleNotification(Record(m, now.AddSeconds(1), "soon"));
    m->ScheduleNotification(Record(m, now.AddSeconds(3), "later"));
    // An overdue record is accepted into the queue without an error. It is the focus loss that
    // sorts it out.
    m->ScheduleNotification(Record(m, now.AddSeconds(-5), "past"));
    LoseFocus();
    // The drop happens before the numbering. Numbered first, "past" and "soon" would have used up
    // 1 and 2, and "later" would have reached the OS with 3.
    EXPECT_EQ(Handed(), std::vector<std::string>{"later 1"});
    EXPECT_EQ(m->PendingNotifications().size(), 1u);
}

TEST_F(NotificationManagerTest, WhenAnyQueuedRecordHasABadgeNoneIsNumberedOrCleared) {
    auto m = Make();
    auto badged = Record(m, Tomorrow(12), "badged");
    // One badge set by the caller turns off sorting and numbering for the whole queue, so that
    // generated numbers do not mix with chosen ones.
    badged->SetBadgeNumber(9);
    m->ScheduleNotification(badged);
    m->ScheduleNotification(Record(m, Tomorrow(6), "plain"));
    LoseFocus();
    // The handover still runs from the last entry to the first: "badged" was queued first and so
    // goes second. Sorted by time the result would be the other way round, with the noon record
    // ahead of the morning one.
    EXPECT_EQ(Handed(), (std::vector<std::string>{"plain", "badged 9"})) << "queue order, unsorted";
    // The caller's badge survives the handover, unlike the generated numbers, which are taken
    // back.
    EXPECT_EQ(badged->BadgeNumber(), 9);
}

// What each mode does with one record marked to be rescheduled across a trip away and back.
TEST_F(NotificationManagerTest, TheModeFlagsChooseQueueingClearingAndRescheduling) {
    struct Case {
        Mode mode;
        std::size_t atOsOnSchedule;  // handed over at once
        std::int32_t savedRecords;   // in the file after the focus loss
        bool clearedOnReturn;        // the OS's scheduled notifications cancelled on return
        std::size_t queuedAfterReturn;
        bool rescheduleFlag;         // of the entry queued again
    };
    // Modes that clear on return without rescheduling save nothing, so their queue comes back
    // empty. Where the OS keeps its notification, the entry returns with the flag off. Just the
    // last mode both cancels and queues again, and there the flag stays on for the next trip.
    const std::vector<Case> cases = {
        {Mode::NoQueue, 1, 1, false, 1, false},
        {Mode::Queue, 0, 1, false, 1, false},
        {Mode::ClearOnForegrounding, 1, 0, true, 0, false},
        {Mode::QueueAndClear, 0, 0, true, 0, false},
        {Mode::RescheduleAfterClearing, 1, 1, false, 1, false},
        {Mode::QueueClearAndReschedule, 0, 1, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Restart();
        // Both files outlast the restart. Without removing them, the record of the previous mode
        // would be loaded or counted in this one.
        std::filesystem::remove(dataDir() / "notifications.bin");
        std::filesystem::remove(dataDir() / "sdk" / "notifications.json");  // what the OS held
        auto m = Make(c.mode);
        // The flag is set on the entry that ScheduleNotification returns, after queueing. It
        // counts even in the modes that have already handed the record to the OS, because it is
        // read when the focus goes.
        m->ScheduleNotification(Record(m, Tomorrow(6)))->Reschedule = true;
        EXPECT_EQ(NotificationCenter::Scheduled().size(), c.atOsOnSchedule);
        LoseFocus();
        EXPECT_EQ(NotificationCenter::Scheduled().size(), 1u);
        const std::string file = StateFile();
        ASSERT_GE(file.size(), 5u);
        // The low byte of the count is enough here, as at most one record is saved.
        EXPECT_EQ(file[1], static_cast<char>(c.savedRecords));
        Return();
        // In the last mode the record is back in the queue but not yet at the OS, so the OS list
        // is empty while one entry is pending.
        EXPECT_EQ(NotificationCenter::Scheduled().empty(), c.clearedOnReturn);
        ASSERT_EQ(m->PendingNotifications().size(), c.queuedAfterReturn);
        if (c.queuedAfterReturn > 0) {
            EXPECT_EQ(m->PendingNotifications()[0]->Reschedule, c.rescheduleFlag);
            EXPECT_EQ(m->PendingNotifications()[0]->Notification->DeliveryTime(), Tomorrow(6));
        }
    }
}

TEST_F(NotificationManagerTest, OnReturnFutureRecordsFromTheFileAreQueuedAgainAndPastOnesDropped) {
    auto m = Make();
    const DateTime now = engine().WallNow();
    for (double ahead : {60.0, 3600.0}) {
        auto entry = m->ScheduleNotification(Record(m, now.AddSeconds(ahead)));
        entry->Reschedule = true;
    }
    LoseFocus();
    EXPECT_EQ(StateFile()[1], '\x02');
    // After 120 seconds the record set 60 ahead is 60 seconds overdue and is dropped. The one set
    // 3600 ahead still has 3480 to go and is queued again.
    engine().AdvanceRealTime(120);
    Return();
    EXPECT_TRUE(NotificationCenter::Scheduled().empty());
    ASSERT_EQ(m->PendingNotifications().size(), 1u);
    EXPECT_TRUE(m->PendingNotifications()[0]->Reschedule);
    EXPECT_FALSE(m->PendingNotifications()[0]->Notification->Scheduled()) << "it waits for the next focus loss";
}

TEST_F(NotificationManagerTest, ADamagedStateFileStartsWithAnEmptyQueueAndOneLine) {
    // The file must be in place before Make, since it is read during Initialize. Its count field
    // claims 2147483647 records while two bytes follow, so the reader has to notice that the data
    // runs out.
    std::ofstream(dataDir() / "notifications.bin", std::ios::binary) << std::string("\x01\xff\xff\xff\x7f\x00\x05", 7);
    auto m = Make();
    EXPECT_TRUE(m->PendingNotifications().empty());
    EXPECT_EQ(engine().log().Count("notifications.bin is damaged"), 1u);
}

// A state file in the way (a folder, a FIFO, a read that fails) loads nothing, and the start and
// return steps still clear what the OS holds: nothing is delivered twice.
TEST_F(NotificationManagerTest, AStateFileThatCannotBeReadLoadsNothingAndTheStepsStillRun) {
    for (const auto kind : {Testing::OddFile::Folder, Testing::OddFile::Fifo, Testing::OddFile::IoError}) {
        SCOPED_TRACE(Testing::ToString(kind));
        Restart();
        // The OS side keeps its notifications across Restart, so those of the previous round are
        // removed to make the checks below count this round alone.
        NotificationCenter::CancelAllScheduledNotifications();
        Testing::PutOddFile(dataDir() / "notifications.bin", kind);
        Platform::Os::OsNotification held;
        held.title = "from before";
        held.fireTime = engine().WallNow().AddSeconds(3600);
        // Sent straight to the OS and not through a manager, this stands for a notification left
        // over from an earlier run that the new manager knows nothing about.
        NotificationCenter::SendNotification(held, "6h");
        Ref<NotificationManager> m;
        ASSERT_NO_THROW(m = Make());
        EXPECT_TRUE(NotificationCenter::Scheduled().empty()) << "the start step cancelled what the OS held";
        EXPECT_TRUE(m->PendingNotifications().empty());
        EXPECT_EQ(engine().log().Count((dataDir() / "notifications.bin").string()), 1u);

        m->ScheduleNotification(Record(m, Tomorrow(6)))->Reschedule = true;
        LoseFocus();
        // Shows that the OS does hold something before the return; otherwise the empty list
        // checked after it would prove nothing.
        ASSERT_EQ(NotificationCenter::Scheduled().size(), 1u);
        // The obstacle is put in place again because the focus loss has just run its save step.
        // Whatever that left there, the read on return meets the odd file.
        Testing::PutOddFile(dataDir() / "notifications.bin", kind);
        ASSERT_NO_THROW(Return());
        EXPECT_TRUE(NotificationCenter::Scheduled().empty()) << "the return step cancelled all";
    }
}

// A text that is not UTF-8 is damage found on reading, not a throw at the next focus loss: the
// reminders of that trip still reach the OS and the file is written again.
TEST_F(NotificationManagerTest, AStateFileTextThatIsNotUtf8IsRefusedOnReadAndTheNextTripWritesTheFile) {
    // The two bytes C3 28 are the broken text: C3 opens a two-byte UTF-8 character, and 28 cannot
    // continue one. The length 16 is given because of the zero bytes.
    const std::string bad = std::string("\x01\x01\x00\x00\x00\x00\x02\xc3\x28\x00\x00\x02\x36\x68\x00\x00", 16);
    std::string ticks;
    const auto at = static_cast<std::uint64_t>(Tomorrow(6).Ticks());
    // The ticks are appended lowest byte first by shifting, so the bytes do not depend on the
    // machine's own order. The time lies in the future, which leaves the text as the one reason to
    // refuse the record.
    for (int i = 0; i < 8; ++i) ticks.push_back(static_cast<char>(at >> (8 * i)));
    std::ofstream(dataDir() / "notifications.bin", std::ios::binary) << bad + ticks;
    auto m = Make();
    EXPECT_TRUE(m->PendingNotifications().empty());
    EXPECT_EQ(engine().log().Count("notifications.bin is damaged (a text is not valid UTF-8)"), 1u);
    m->ScheduleNotification(Record(m, Tomorrow(12), "noon"))->Reschedule = true;
    ASSERT_NO_THROW(LoseFocus());
    EXPECT_EQ(Handed(), std::vector<std::string>{"noon 1"});
    const std::string file = StateFile();
    ASSERT_GE(file.size(), 5u);
    // A count of 1 shows that the refused record was not carried over into the new file.
    EXPECT_EQ(file.substr(0, 5), std::string("\x01\x01\x00\x00\x00", 5)) << "rewritten with this trip's one record";
}

TEST_F(NotificationManagerTest, ExpiredEntriesLeaveTheQueueEachFrameWithTheirEvent) {
    auto m = Make();
    const DateTime now = engine().WallNow();
    m->ScheduleNotification(Record(m, now.AddSeconds(0.5), "a"));
    m->ScheduleNotification(Record(m, now.AddSeconds(100), "b"));
    std::vector<std::string> expired;
    m->LocalNotificationExpired.AddListener([&](const QueuedNotificationPtr& e) { expired.push_back(e->Notification->Title()); });
    // One second passes the 0.5 second entry and leaves the 100 second one. The manager is in a
    // queueing mode and stays in the foreground, so "a" runs out without having been given to the
    // OS.
    Seconds(1);
    EXPECT_EQ(expired, std::vector<std::string>{"a"});
    EXPECT_EQ(m->PendingNotifications().size(), 1u);
}

// A listener that schedules or cancels changes the queue while the expiry step walks it; the walk
// goes over the entries that were there when it began, skipping those a listener took out.
TEST_F(NotificationManagerTest, AnExpiryListenerMayScheduleOrCancelWhileTheQueueIsWalked) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "schedule");
        Restart();
        auto m = Make();
        const DateTime now = engine().WallNow();
        for (const char* t : {"a", "b", "c"}) m->ScheduleNotification(Record(m, now.AddSeconds(0.1), t));
        std::vector<std::string> expired;
        m->LocalNotificationExpired.AddListener([&, m](const QueuedNotificationPtr& e) {
            expired.push_back(e->Notification->Title());
            // Acts on the first event alone. Without this the overdue replacements would each
            // trigger another cancel and refill, and the queue would not empty.
            if (expired.size() > 1) return;
            if (cancel) {
                // Everything goes, and three overdue ones take their places.
                m->CancelAllNotifications();
                for (const char* t : {"x", "y", "z"}) m->ScheduleNotification(Record(m, now, t));
            } else {
                m->ScheduleNotification(Record(m, now.AddSeconds(600), "new"));
            }
        });
        Frames(12);
        if (cancel) {
            // The walk starts at the end, so "c" reports first and its listener swaps the queue. A
            // walk by index would go on to "y" and "x" in the same frame and give c, y, x, z; the
            // expected order rules that out.
            EXPECT_EQ(expired, (std::vector<std::string>{"c", "z", "y", "x"}))
                << "a and b were cancelled; the new ones expire in the next frame, last first";
            EXPECT_TRUE(m->PendingNotifications().empty());
        } else {
            // Adding an entry during the walk must not disturb the rest: "b" and "a" still report,
            // and "new" stays because it is due in 600 seconds.
            EXPECT_EQ(expired, (std::vector<std::string>{"c", "b", "a"}));
            ASSERT_EQ(m->PendingNotifications().size(), 1u);
            EXPECT_EQ(m->PendingNotifications()[0]->Notification->Title(), "new");
        }
    }
}

TEST_F(NotificationManagerTest, ADeliveryWhileRunningIsReportedOnceAndLeavesTheQueue) {
    // Without a queue the record goes to the OS at once, so it can be delivered while the game is
    // still in the foreground.
    auto m = Make(Mode::NoQueue);
    std::vector<QueuedNotificationPtr> delivered;
    m->LocalNotificationDelivered.AddListener([&](const QueuedNotificationPtr& e) { delivered.push_back(e); });
    auto entry = m->ScheduleNotification(Record(m, engine().WallNow().AddSeconds(1)));
    Seconds(2);
    ASSERT_EQ(delivered.size(), 1u);
    // The listener gets the very entry that ScheduleNotification returned, not a copy, so callers
    // may compare pointers.
    EXPECT_EQ(delivered[0], entry);
    EXPECT_TRUE(m->PendingNotifications().empty());
}

TEST_F(NotificationManagerTest, ItAsksForThePostPermissionOnceAtTheEndOfItsFirstFrame) {
    Make();
    Frames(1);
    // Thirty more frames give a repeated request the chance to show up; it would add entries to
    // the list compared below.
    Frames(30);
    std::vector<std::string> calls;
    for (const auto& r : Platform::Sdk::Recorder::Get().Records()) {
        // Searching backwards from position 0 tests for a prefix, so both the check and the
        // request are collected, in the order they were made.
        if (r.kind.rfind("permission_", 0) == 0) calls.push_back(r.kind + " " + r.name);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"permission_check android.permission.POST_NOTIFICATIONS",
                                               "permission_request android.permission.POST_NOTIFICATIONS"}));
}

}  // namespace
