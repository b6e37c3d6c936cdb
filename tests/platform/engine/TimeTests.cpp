/*
 * Checks the engine's clocks, the calendar arithmetic of DateTime, the seeded random numbers and
 * the recording device. Scaled, unscaled, real and wall-clock time are moved by stepping frames or
 * by advancing real time in the background, and then compared. The calendar cases and the
 * malformed-text test mostly use DateTime alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/DateTime.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class TimeTest : public Testing::EngineFixture {};

TEST_F(TimeTest, ClocksAdvanceByFrameAndStandStillAtScaleZero) {
    // At 50 frames per second a frame lasts 0.02 s, so one second makes exactly 50 frames.
    Time::SetTargetFrameRate(50);
    Seconds(1.0);
    EXPECT_EQ(Time::frameCount(), 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    Time::SetTimeScale(0.f);
    // Frames still run at scale 0: unscaled and real time go on to 2.0 s while scaled time stays
    // at 1.0 s.
    Seconds(1.0);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    // A negative scale is stored as 0, so scaled time cannot run backwards.
    Time::SetTimeScale(-3.f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.f);
}

TEST_F(TimeTest, ALongFrameAdvancesScaledTimeByTheMaximumDelta) {
    // One frame of 5 s. Scaled time takes at most a third of a second from it, while unscaled time
    // takes it all.
    engine().Step(5.0);
    EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 5.0, 1e-9);
}

TEST_F(TimeTest, BackgroundMovesRealTimeAndTheWallClockOnly) {
    const DateTime before = WallClock::Now();
    engine().EnterBackground();
    // No frame is stepped during this hour, which is why scaled time is still exactly 0.
    engine().AdvanceRealTime(3600.0);
    engine().EnterForeground();
    EXPECT_NEAR(Time::realtimeSinceStartup(), 3600.0, 1e-9);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(WallClock::Now().TotalSecondsSince(before), 3600.0);
}

TEST_F(TimeTest, WallClockIsSettableWithLocalAndUtcReadings) {
    WallClock::SetLocal(DateTime::FromParts(2026, 12, 31, 23, 59, 30));
    WallClock::SetUtcOffsetMinutes(120);
    // 23:59:30 plus 31 s is 00:00:01 on 1 January 2027. With local time 120 minutes ahead, UTC
    // reads 22:00:01 on the day before.
    Seconds(31.0);
    const DateTime now = WallClock::Now();
    EXPECT_EQ(now.Year(), 2027);
    EXPECT_EQ(now.Month(), 1);
    EXPECT_EQ(now.Day(), 1);
    EXPECT_EQ(now.GetKind(), DateTime::Kind::Local);
    EXPECT_EQ(WallClock::UtcNow().Hour(), 22);
    EXPECT_EQ(WallClock::UtcNow().GetKind(), DateTime::Kind::Utc);
}

struct CalendarCase {
    int y, m, d, hh, mm, ss;
    // Counted from Sunday as 0: the case of 27 December 2026 is a Sunday, and 1 January 1970, a
    // Thursday, has 4.
    int dayOfWeek;
    const char* iso;
};

class Calendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(Calendar, PartsRoundTripThroughTicksAndText) {
    const auto& c = GetParam();
    const DateTime t = DateTime::FromParts(c.y, c.m, c.d, c.hh, c.mm, c.ss);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.m);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.hh);
    EXPECT_EQ(t.Minute(), c.mm);
    EXPECT_EQ(t.Second(), c.ss);
    EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(t.ToIsoString(), c.iso);
    auto parsed = DateTime::Parse(c.iso);
    ASSERT_TRUE(parsed);
    // Equality of the whole value also catches a difference below one second that the parts above
    // would not show.
    EXPECT_EQ(*parsed, t);
}

// The cases cover both ends of the range, years 1 and 9999, the Unix epoch, a leap day and a
// Sunday.
INSTANTIATE_TEST_SUITE_P(Dates, Calendar,
                         ::testing::Values(CalendarCase{1, 1, 1, 0, 0, 0, 1, "0001-01-01T00:00:00.0000000"},
                                           CalendarCase{1970, 1, 1, 0, 0, 0, 4, "1970-01-01T00:00:00.0000000"},
                                           CalendarCase{2024, 2, 29, 12, 30, 15, 4, "2024-02-29T12:30:15.0000000"},
                                           CalendarCase{2026, 12, 27, 23, 59, 59, 0, "2026-12-27T23:59:59.0000000"},
                                           CalendarCase{9999, 12, 31, 23, 59, 59, 5, "9999-12-31T23:59:59.0000000"}));

TEST(DateTimeText, MalformedTextIsRefused) {
    // The list includes a month 13, a 30 February, an hour 25 and a valid time with extra text
    // after it. None may be rolled over or cut short into a valid date.
    for (const char* bad : {"", "2026-13-01 00:00:00", "2026-02-30 00:00:00", "yesterday", "2026-01-01 25:00:00",
                            "2026-01-01 10:00:00 trailing"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
    EXPECT_TRUE(DateTime::Parse("2026-01-01 10:00:00"));
    // Text with a date alone is accepted and means midnight.
    EXPECT_EQ(DateTime::Parse("2026-01-01")->Hour(), 0);
    EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
    // The minimum has 0 ticks, so going 5 s back stays at 0 and does not become negative.
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-5).Ticks(), 0) << "clamped, not wrapped";
}

TEST_F(TimeTest, SeededRandomRepeatsForTheSameSeed) {
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 1000));
    // Restart puts the generator back to the same seed, so the second five draws must repeat the
    // first five.
    Restart();
    std::vector<int> second;
    for (int i = 0; i < 5; ++i) second.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, second);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST_F(TimeTest, DeviceRecordsUrlsAndVibrations) {
    Application::OpenURL("market://details?id=x");
    Handheld::Vibrate();
    EXPECT_EQ(Device::Get().openedUrls.back(), "market://details?id=x");
    EXPECT_EQ(Device::Get().vibrations, 1);
    EXPECT_STREQ(ToString(NetworkReachability::ReachableViaCarrierDataNetwork), "carrier");
}

}  // namespace
