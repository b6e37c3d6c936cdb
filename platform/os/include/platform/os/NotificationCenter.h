#pragma once
// Simulated Android notification service: channels, notifications scheduled at a local wall-clock
// time with an id, cancelling scheduled and removing displayed ones, and the received event the OS
// raises while the app runs. A notification scheduled with an id the OS already holds replaces
// the earlier one, as on a device.
//
// Delivery: at the start of each frame every scheduled notification whose time has come is
// displayed; one that came due during that frame is also raised through NotificationReceived (the
// app is running), one that came due while no frames ran (the app was away) is only displayed.
// What the OS holds (scheduled and displayed) is kept in "<data folder>/sdk/notifications.json",
// so a restarted app finds it as on a device; channels are registered again by each run.
//
// Every call is recorded under the back end "notifications", named as below, so host scripts can
// check it with `expect record notifications KIND NAME [K=V ...]`:
//   "channel" <id>        name, description, importance, bypass_dnd, show_badge, lights,
//                         vibration, vibration_pattern, lockscreen_visibility
//   "schedule" <channel>  id, title, body, fire_time ("YYYY-MM-DD HH:MM:SS" local), badge
//                         (only when set), replaced (1 when an earlier one had the id)
//   "cancel_scheduled" <id> | "cancel_all_scheduled" "all" (count)
//   "remove_displayed" <id> | "remove_all_displayed" "all" (count)
//   "delivered" <channel> id, fire_time, while_running

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/engine/Event.h"

namespace Platform::Os {

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = static_cast<int>(Importance::Default);
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    std::vector<std::int64_t> vibrationPattern;  // empty: the channel's default
    int lockScreenVisibility = static_cast<int>(LockScreenVisibility::Public);
};

struct OsNotification {
    std::string title;
    std::string text;
    std::string intentData;
    std::optional<int> number;  // the badge number shown with it
    bool shouldAutoCancel = false;
    DateTime fireTime;          // local wall-clock time
    std::string smallIcon;
    std::string largeIcon;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    OsNotification notification;
};

struct NotificationCenter {
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // The registered channel, or none.
    static std::optional<NotificationChannel> GetNotificationChannel(const std::string& id);

    // Schedules on `channel`; the OS assigns the id (one it does not hold) and returns it.
    static int SendNotification(const OsNotification& notification, const std::string& channel);
    static void SendNotificationWithExplicitID(const OsNotification& notification, const std::string& channel, int id);

    static void CancelScheduledNotification(int id);
    static void CancelAllScheduledNotifications();
    static void CancelDisplayedNotification(int id);
    static void CancelAllDisplayedNotifications();

    // The notification whose tap opened the app, or none (the simulated user never taps one).
    static std::optional<ScheduledNotification> GetLastNotificationIntent();

    // Raised from the frame in which a notification comes due while the app is running.
    static Event<const ScheduledNotification&>& OnNotificationReceived();

    // What the OS holds, for tests: scheduled in the order they were scheduled, then displayed.
    static std::vector<ScheduledNotification> Scheduled();
    static std::vector<ScheduledNotification> Displayed();
};

// The text a fire time is recorded with: "YYYY-MM-DD HH:MM:SS".
std::string FireTimeText(const DateTime& time);

}  // namespace Platform::Os
