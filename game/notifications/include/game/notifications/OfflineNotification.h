#pragma once
// The daily reminders. Each trip to the background queues three notifications for the next day
// at 06:00, 12:00 and 18:00 local time (channels "6h", "12h", "18h"), each with a text drawn from
// the first three of `listNotificationData`; the notification manager hands them to the OS at the
// focus loss that follows the pause. On return every scheduled notification is cancelled 2 s of
// game time later. Without the exact-alarm permission nothing is registered or scheduled.
// A cross-scene singleton: the first copy survives scene loads, later copies remove themselves.

#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "game/notifications/NotificationManager.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Routine.h"

namespace Plumvale {

struct NotificationData {
    std::string title;
    std::string body;
};

class OfflineNotification : public VexaEngine::Core::PersistentSingleton<OfflineNotification> {
public:
    OfflineNotification() = default;
    OfflineNotification(const OfflineNotification&) = delete;

    // Editor values.
    Platform::Ref<NotificationManager> notificationManager;
    std::vector<NotificationData> listNotificationData;
    // Whether the OS granted "android.permission.SCHEDULE_EXACT_ALARM"; read when created.
    bool permission = true;

    // Queues the three reminders; the pause step runs it.
    void SendNotification();
    // A record for text `index` on `channelId` at `hour`:00 tomorrow, or none (with an error line)
    // when the index or the hour is out of range.
    NotificationRecordPtr GetINotification(int index, const std::string& channelId, int hour);
    // One free-form notification; an empty channel means "6h".
    void SendNotification(const std::string& title, const std::string& body, const Platform::DateTime& deliveryTime,
                          std::optional<int> badgeNumber = std::nullopt, bool reschedule = false,
                          const std::string& channelId = "", const std::string& smallIcon = "",
                          const std::string& largeIcon = "");
    void CancelScheduleNotification();
    bool HavePermission(const std::string& permissionName) const;
    void RequestUserPermission(const std::string& permissionName);
    void OnDelivered(const QueuedNotificationPtr& notification);

    // The three channels, in the order they are given to the manager.
    static std::vector<NotificationChannelInfo> Channels();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    Platform::Routine ECancelAllNotification();
    Platform::Routine EOnDelivered();
    bool ManagerReady() const;

    std::optional<std::uint64_t> deliveredListener_;
};

}  // namespace Plumvale
