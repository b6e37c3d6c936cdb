/*
 * Schedules three local reminders for the next day when the app is paused, and cancels all
 * notifications two seconds after it resumes. Awake reads the exact-alarm permission once; without
 * it this class neither listens to the manager nor initializes it. Pausing and the delayed cancel
 * check ManagerReady first, since the manager throws before Initialize. Reminder texts come from
 * listNotificationData, and each finished record is passed to the manager, which decides when the
 * OS gets it.
 */
#include "game/notifications/OfflineNotification.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/os/Permission.h"

namespace Plumvale {

namespace {

using Platform::DateTime;

// Channel id and hour of day, not a delay: "12h" means 12:00 on the next day.
constexpr std::array<std::pair<const char*, int>, 3> kReminders = {{{"6h", 6}, {"12h", 12}, {"18h", 18}}};
constexpr const char* kChannelName = "I'm hungry!";
constexpr const char* kDefaultChannel = "6h";

// The invariant culture's general date and time: "MM/dd/yyyy HH:mm:ss".
std::string TimeText(const DateTime& t) {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.Month(), t.Day(), t.Year(), t.Hour(), t.Minute(),
                       t.Second());
}

}  // namespace

std::vector<NotificationChannelInfo> OfflineNotification::Channels() {
    std::vector<NotificationChannelInfo> channels;
    // All three channels share one name. "6h" comes first, so Initialize makes it the platform's
    // default, matching kDefaultChannel; reordering the table would part the two.
    for (const auto& [id, hour] : kReminders) channels.emplace_back(id, kChannelName, id);
    return channels;
}

void OfflineNotification::Awake() {
    PersistentSingleton::Awake();
    permission = HavePermission(Platform::Os::kScheduleExactAlarm);
    Platform::Debug::Log(fmt::format("check_permission_alarm_{0}", permission ? "True" : "False"));
}

void OfflineNotification::OnEnable() {
    if (!permission) return;
    if (notificationManager) {
        deliveredListener_ = notificationManager->LocalNotificationDelivered.AddListener(
            [this](const QueuedNotificationPtr& n) { OnDelivered(n); });
    }
    StartCoroutine(ECancelAllNotification());
}

void OfflineNotification::Start() {
    if (permission && notificationManager) notificationManager->Initialize(Channels());
}

// The listener captures this, so it is removed on disable; clearing the stored id makes a repeated
// disable do nothing.
void OfflineNotification::OnDisable() {
    if (!permission || !notificationManager || !deliveredListener_) return;
    notificationManager->LocalNotificationDelivered.RemoveListener(*deliveredListener_);
    deliveredListener_.reset();
}

bool OfflineNotification::ManagerReady() const { return notificationManager && notificationManager->Initialized(); }

void OfflineNotification::OnApplicationPause(bool paused) {
    if (!ManagerReady()) return;
    if (paused) {
        SendNotification();
    } else {
        StartCoroutine(ECancelAllNotification());
    }
}

Platform::Routine OfflineNotification::ECancelAllNotification() {
    co_await Platform::WaitForSeconds(2.0);
    // Tested after the wait, so a manager initialized during those two seconds is still cleared.
    // Anything scheduled in the meantime is cancelled as well.
    if (ManagerReady()) notificationManager->CancelAllNotifications();
}

void OfflineNotification::SendNotification() {
    Platform::Debug::Log("[Notification] Send Notification");
    for (const auto& [channel, hour] : kReminders) {
        const int index = Platform::Random::Range(0, 3);
        // The draws are independent, so two hours may show the same text. An index beyond the list
        // gives null, and that hour is skipped.
        if (auto record = GetINotification(index, channel, hour)) notificationManager->ScheduleNotification(record);
    }
}

NotificationRecordPtr OfflineNotification::GetINotification(int index, const std::string& channelId, int hour) {
    if (index < 0 || hour < 0 || hour > 23 || index >= static_cast<int>(listNotificationData.size())) {
        Platform::Debug::LogError(fmt::format("Zub error GetINotification indexData:{0} fixedHour:{1}", index, hour));
        return nullptr;
    }
    const NotificationData& item = listNotificationData[static_cast<std::size_t>(index)];
    auto record = notificationManager->CreateNotification();
    record->SetTitle(item.title);
    record->SetBody(item.body);
    record->SetGroup(channelId);
    record->SetShouldAutoCancel(true);
    // Always tomorrow, even when the hour has not come yet today.
    const DateTime tomorrow = Platform::WallClock::Now().Date().AddDays(1);
    const DateTime delivery =
        DateTime::FromParts(tomorrow.Year(), tomorrow.Month(), tomorrow.Day(), hour, 0, 0, DateTime::Kind::Local);
    record->SetDeliveryTime(delivery);
    Platform::Debug::Log("[Notification] DeliveryTime: " + TimeText(delivery));
    return record;
}

// The manager must already be initialized, or CreateNotification throws. Once its platform is gone
// it returns null and nothing is scheduled. An empty channelId falls back to "6h".
void OfflineNotification::SendNotification(const std::string& title, const std::string& body,
                                           const DateTime& deliveryTime, std::optional<int> badgeNumber, bool reschedule,
                                           const std::string& channelId, const std::string& smallIcon,
                                           const std::string& largeIcon) {
    auto record = notificationManager->CreateNotification();
    if (!record) return;
    record->SetTitle(title);
    record->SetBody(body);
    record->SetDeliveryTime(deliveryTime);
    record->SetGroup(channelId.empty() ? kDefaultChannel : channelId);
    record->SetSmallIcon(smallIcon);
    record->SetLargeIcon(largeIcon);
    if (badgeNumber) record->SetBadgeNumber(badgeNumber);
    // The flag goes on the entry shared with the queue, where OnBackgrounding reads it to choose
    // what to save when foregrounding clears and reschedules.
    if (auto entry = notificationManager->ScheduleNotification(record)) entry->Reschedule = reschedule;
}

// The cancel comes after the routine's two-second wait, not at once.
void OfflineNotification::CancelScheduleNotification() { StartCoroutine(ECancelAllNotification()); }

bool OfflineNotification::HavePermission(const std::string& permissionName) const {
    return Platform::Os::Permission::HasUserAuthorizedPermission(permissionName);
}

void OfflineNotification::RequestUserPermission(const std::string& permissionName) {
    Platform::Os::Permission::RequestUserPermission(permissionName);
}

void OfflineNotification::OnDelivered(const QueuedNotificationPtr&) { StartCoroutine(EOnDelivered()); }

Platform::Routine OfflineNotification::EOnDelivered() { co_await Platform::NextFrame(); }

}  // namespace Plumvale
