#pragma once
// Time helpers of the extension library: Unix time stamps, and the current time as the maker's
// time service tells it.

#include <functional>
#include <string>

#include "platform/engine/DateTime.h"
#include "platform/engine/Routine.h"

namespace Plumvale {

struct TimeExtension {
    static constexpr const char* kTimePath = "/TimeAPI/GetCurrentTime";
    static constexpr const char* kDefaultTimeServiceHost = "https://time.plumvale.example";
    static constexpr double kTimeoutSeconds = 5.0;

    // The UTC instant `seconds` after 1970-01-01 00:00:00, as the device's local time. Beyond
    // the calendar's range it stops at its ends; a NaN counts as 0.
    static Platform::DateTime UnixTimeStampToDateTime(double seconds);

    // A routine to start on a component: logs the address, GETs the time service's kTimePath with
    // a 5 s time-out, then calls back once with (answer text, "") on success or ("", error text).
    // Stopped with its component, it calls nothing.
    static Platform::Routine GetNetTime(std::function<void(std::string response, std::string error)> callback);

    // The time service's address ("https://host", no path); a setting of the current engine.
    static void SetTimeServiceHost(std::string host);
    static std::string TimeServiceHost();
};

}  // namespace Plumvale
