/*
 * Connects NotificationRecord, the app's form of a notification, to the simulated OS behind
 * NotificationCenter. ScheduleNotification copies a record into an OsNotification, and FromOs
 * builds a record from what the OS delivers. From construction until Dispose, a listener passes
 * deliveries on through NotificationReceived. Registering, cancelling and dismissing are handed
 * straight on.
 */
#include "platform/os/NotificationPlatform.h"

#include "platform/engine/Engine.h"

namespace Platform::Os {

NotificationPlatform::NotificationPlatform() : engine_(&Engine::Current()) {
    // The listener holds `this`, so it must be removed before the object goes away; the destructor
    // does that through Dispose.
    listener_ = NotificationCenter::OnNotificationReceived().AddListener(
        [this](const ScheduledNotification& delivered) { NotificationReceived.Invoke(FromOs(delivered)); });
}

NotificationPlatform::~NotificationPlatform() { Dispose(); }

void NotificationPlatform::Dispose() {
    // Makes a second call do nothing, such as the destructor's after an explicit Dispose.
    if (!listener_) return;
    // The OS's state goes with its engine; a link that outlives it has nothing to release.
    if (Engine::CurrentOrNull() == engine_) NotificationCenter::OnNotificationReceived().RemoveListener(*listener_);
    listener_.reset();
}

void NotificationPlatform::RegisterChannel(const NotificationChannel& channel) {
    NotificationCenter::RegisterNotificationChannel(channel);
}

NotificationRecordPtr NotificationPlatform::CreateNotification() const {
    return std::make_shared<NotificationRecord>(defaultChannelId_);
}

// An id picked by the OS is stored in the record. Scheduling the same record again therefore takes
// the explicit-id path and replaces the notification if it is still waiting, instead of adding
// another.
void NotificationPlatform::ScheduleNotification(NotificationRecord& record) {
    OsNotification n;
    n.title = record.Title();
    n.text = record.Body();
    n.intentData = record.Data();
    n.number = record.BadgeNumber();
    n.shouldAutoCancel = record.ShouldAutoCancel();
    n.fireTime = record.deliveryTime_;
    n.smallIcon = record.SmallIcon();
    n.largeIcon = record.LargeIcon();
    if (record.Id()) {
        NotificationCenter::SendNotificationWithExplicitID(n, record.Group(), *record.Id());
    } else {
        record.SetId(NotificationCenter::SendNotification(n, record.Group()));
    }
    record.scheduled_ = true;
}

void NotificationPlatform::CancelNotification(int id) { NotificationCenter::CancelScheduledNotification(id); }

void NotificationPlatform::CancelAllScheduledNotifications() { NotificationCenter::CancelAllScheduledNotifications(); }

void NotificationPlatform::DismissNotification(int id) { NotificationCenter::CancelDisplayedNotification(id); }

void NotificationPlatform::DismissAllDisplayedNotifications() { NotificationCenter::CancelAllDisplayedNotifications(); }

NotificationRecordPtr NotificationPlatform::GetLastNotification() const {
    const auto intent = NotificationCenter::GetLastNotificationIntent();
    return intent ? FromOs(*intent) : nullptr;
}

// Mirrors ScheduleNotification field by field, so a field added to one needs adding to the other.
// The OS channel comes back as the record's group, in place of the default one from
// CreateNotification.
NotificationRecordPtr NotificationPlatform::FromOs(const ScheduledNotification& delivered) const {
    auto record = CreateNotification();
    record->SetId(delivered.id);
    record->SetTitle(delivered.notification.title);
    record->SetBody(delivered.notification.text);
    record->SetData(delivered.notification.intentData);
    record->SetGroup(delivered.channel);
    record->SetBadgeNumber(delivered.notification.number);
    record->SetShouldAutoCancel(delivered.notification.shouldAutoCancel);
    record->SetDeliveryTime(delivered.notification.fireTime);
    record->SetSmallIcon(delivered.notification.smallIcon);
    record->SetLargeIcon(delivered.notification.largeIcon);
    record->scheduled_ = true;
    return record;
}

}  // namespace Platform::Os
