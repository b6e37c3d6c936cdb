#pragma once
// A calendar date-time with 100 ns ticks counted from 0001-01-01 00:00:00, so the minimum date and
// stored values compare and round-trip exactly. Kind tells whether it is a local or a UTC reading.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class DateTime {
public:
    enum class Kind { Unspecified, Local, Utc };
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, Kind kind = Kind::Unspecified) : ticks_(ticks), kind_(kind) {}
    // Month 1-12, day 1-31; out-of-range fields are clamped into the calendar.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              Kind kind = Kind::Unspecified);
    static constexpr DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue();
    // "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS" (fraction optional); nullopt when malformed.
    static std::optional<DateTime> Parse(std::string_view text, Kind kind = Kind::Unspecified);

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr Kind GetKind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int DayOfWeek() const;  // 0 = Sunday
    DateTime Date() const;  // midnight of the same calendar day
    double TotalSecondsSince(const DateTime& earlier) const;

    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const { return AddSeconds(days * 86'400.0); }
    // "YYYY-MM-DDTHH:MM:SS.fffffff"
    std::string ToIsoString() const;

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    std::int64_t ticks_ = 0;
    Kind kind_ = Kind::Unspecified;
};

}  // namespace Platform
