#pragma once
// The local-notification wrapper over the Android notification service: notification records,
// entries of a pending queue, and the link that hands records to the OS and hears the ones it
// delivers while the app runs. Records are shared: the caller, a queue and the link may all hold
// the same one, and the link writes the OS-assigned id and the scheduled flag into it.

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/DateTime.h"
#include "platform/engine/Event.h"
#include "platform/os/NotificationCenter.h"

namespace Platform {
class Engine;
}

namespace Platform::Os {

// One local notification. On Android the subtitle is not kept and the delivery time is always
// present (unset, it is the earliest representable date).
class NotificationRecord {
public:
    explicit NotificationRecord(std::string group = {}) : group_(std::move(group)) {}

    std::optional<int> Id() const { return id_; }
    void SetId(std::optional<int> id) { id_ = id; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& Body() const { return body_; }
    void SetBody(std::string body) { body_ = std::move(body); }
    std::optional<std::string> Subtitle() const { return std::nullopt; }
    void SetSubtitle(const std::optional<std::string>&) {}
    const std::string& Data() const { return data_; }
    void SetData(std::string data) { data_ = std::move(data); }
    // The id of the OS channel the notification is sent on.
    const std::string& Group() const { return group_; }
    void SetGroup(std::string group) { group_ = std::move(group); }
    std::optional<int> BadgeNumber() const { return badgeNumber_; }
    void SetBadgeNumber(std::optional<int> badge) { badgeNumber_ = badge; }
    bool ShouldAutoCancel() const { return shouldAutoCancel_; }
    void SetShouldAutoCancel(bool value) { shouldAutoCancel_ = value; }
    std::optional<DateTime> DeliveryTime() const { return deliveryTime_; }
    void SetDeliveryTime(std::optional<DateTime> time) { deliveryTime_ = time.value_or(DateTime::MinValue()); }
    const std::string& SmallIcon() const { return smallIcon_; }
    void SetSmallIcon(std::string icon) { smallIcon_ = std::move(icon); }
    const std::string& LargeIcon() const { return largeIcon_; }
    void SetLargeIcon(std::string icon) { largeIcon_ = std::move(icon); }
    // Set once the link has handed the record to the OS.
    bool Scheduled() const { return scheduled_; }

private:
    friend class NotificationPlatform;
    std::optional<int> id_;
    std::string title_;
    std::string body_;
    std::string data_;
    std::string group_;
    std::optional<int> badgeNumber_;
    bool shouldAutoCancel_ = false;
    DateTime deliveryTime_ = DateTime::MinValue();
    std::string smallIcon_;
    std::string largeIcon_;
    bool scheduled_ = false;
};

using NotificationRecordPtr = std::shared_ptr<NotificationRecord>;

// One entry of a pending queue: the record and whether it is to be restored after a return.
struct QueuedNotification {
    bool Reschedule = false;
    NotificationRecordPtr Notification;
};

using QueuedNotificationPtr = std::shared_ptr<QueuedNotification>;

// The link to the OS. It listens to the OS's received event from construction until Dispose
// (or destruction).
class NotificationPlatform {
public:
    NotificationPlatform();
    ~NotificationPlatform();
    NotificationPlatform(const NotificationPlatform&) = delete;
    NotificationPlatform& operator=(const NotificationPlatform&) = delete;

    void RegisterChannel(const NotificationChannel& channel);
    const std::string& DefaultChannelId() const { return defaultChannelId_; }
    void SetDefaultChannelId(std::string id) { defaultChannelId_ = std::move(id); }

    // A new record on the default channel.
    NotificationRecordPtr CreateNotification() const;
    // Hands the record to the OS with its id, or with one the OS assigns, which is stored in it;
    // the record is then marked scheduled.
    void ScheduleNotification(NotificationRecord& record);
    void CancelNotification(int id);
    void CancelAllScheduledNotifications();
    void DismissNotification(int id);
    void DismissAllDisplayedNotifications();
    // The notification whose tap opened the app, or none.
    NotificationRecordPtr GetLastNotification() const;
    // Both do nothing on Android.
    void OnForeground() {}
    void OnBackground() {}
    // Stops listening to the OS.
    void Dispose();

    // A record for each notification the OS delivers while the app runs.
    Event<const NotificationRecordPtr&> NotificationReceived;

private:
    NotificationRecordPtr FromOs(const ScheduledNotification& delivered) const;
    const Engine* engine_;
    std::string defaultChannelId_;
    std::optional<Event<const ScheduledNotification&>::Id> listener_;
};

}  // namespace Platform::Os
