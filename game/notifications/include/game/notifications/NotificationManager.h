#pragma once
// The game's link to the phone's notification service. It queues the notifications it is asked to
// schedule, hands them to the OS when the app loses focus, writes the ones to restore to
// "notifications.bin" in the persistent data folder and reloads that file when focus returns.
// The mode flags choose how; the default queues, clears everything scheduled on return and
// reschedules what was marked for it.
//
// Initialize must come first and only once: every operation but the properties throws
// std::logic_error before it ("Must call Initialize() first."), a second call throws
// "NotificationsManager already initialized.". Without a data folder there is no state file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/os/NotificationFileStore.h"
#include "platform/os/NotificationPlatform.h"

namespace Plumvale {

using NotificationRecord = Platform::Os::NotificationRecord;
using QueuedNotification = Platform::Os::QueuedNotification;
using NotificationRecordPtr = Platform::Os::NotificationRecordPtr;
using QueuedNotificationPtr = Platform::Os::QueuedNotificationPtr;

// Equal to the OS channel importance.
enum class ChannelStyle { None = 0, NoSound = 2, Default = 3, Popup = 4 };
// Equal to the OS lock-screen visibility.
enum class ChannelPrivacy { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannelInfo {
    NotificationChannelInfo(std::string id, std::string name, std::string description)
        : id(std::move(id)), name(std::move(name)), description(std::move(description)) {}

    std::string id;
    std::string name;
    std::string description;
    bool showsBadge = true;
    bool showsLights = false;
    bool vibrates = true;
    bool highPriority = false;
    ChannelStyle style = ChannelStyle::Popup;
    ChannelPrivacy privacy = ChannelPrivacy::Public;
    std::optional<std::vector<int>> vibrationPattern;
};

class NotificationManager : public Platform::Behaviour {
public:
    enum class OperatingMode : int {
        NoQueue = 0,
        Queue = 1,
        ClearOnForegrounding = 2,
        QueueAndClear = 3,
        RescheduleAfterClearing = 4,
        QueueClearAndReschedule = 7,
    };

    static constexpr const char* DefaultFilename = "notifications.bin";
    // A queued notification due sooner than this at the focus loss is dropped.
    static constexpr double MinimumNotificationTime = 2.0;

    NotificationManager() = default;
    NotificationManager(const NotificationManager&) = delete;

    // Editor values.
    OperatingMode mode = OperatingMode::QueueClearAndReschedule;
    bool autoBadging = true;

    OperatingMode Mode() const { return mode; }
    void SetMode(OperatingMode value) { mode = value; }
    bool AutoBadging() const { return autoBadging; }
    void SetAutoBadging(bool value) { autoBadging = value; }
    bool Initialized() const { return initialized_; }
    // None until initialised.
    std::shared_ptr<Platform::Os::NotificationPlatform> Platform() const { return platform_; }
    // None until initialised, unless set before.
    std::shared_ptr<Platform::Os::NotificationFileStore> Serializer() const { return serializer_; }
    void SetSerializer(std::shared_ptr<Platform::Os::NotificationFileStore> store) { serializer_ = std::move(store); }
    // The queue, in order.
    const std::vector<QueuedNotificationPtr>& PendingNotifications() const { return queue_; }
    void SetPendingNotifications(std::vector<QueuedNotificationPtr> queue) { queue_ = std::move(queue); }

    // Listeners are kept by the id AddListener returns.
    Platform::Event<const QueuedNotificationPtr&> LocalNotificationDelivered;
    Platform::Event<const QueuedNotificationPtr&> LocalNotificationExpired;

    // Registers the channels in order (the first is the default one), then runs the return step.
    void Initialize(const std::vector<NotificationChannelInfo>& channels);
    // A new record on the default channel.
    NotificationRecordPtr CreateNotification();
    // The new queue entry, or none for no record. With the Queue flag a timed record waits for the
    // next focus loss and gets an id when it has none; otherwise the OS gets it at once.
    QueuedNotificationPtr ScheduleNotification(const NotificationRecordPtr& record);
    void CancelAllNotifications();
    void CancelNotification(int id);
    void DismissNotification(int id);
    void DismissAllNotifications();
    NotificationRecordPtr GetLastNotification();

    // The id a queued record without one gets: the absolute value of a 32-bit hash of the local
    // time as "yyMMddHHmmssffffff", moved on past every id the queue already holds.
    static std::string IdText(const Platform::DateTime& localNow);
    static std::int32_t Hash(std::string_view text);
    // |hash|, with the one value that has no absolute value taken as the largest id.
    static int IdFromHash(std::int32_t hash);

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    bool Has(OperatingMode flag) const;
    void RequireInitialized() const;
    int NewId() const;
    void OnBackgrounding();
    void OnForegrounding();
    void OnNotificationReceived(const NotificationRecordPtr& delivered);
    Platform::Routine AskNotificationPermission();

    std::shared_ptr<Platform::Os::NotificationPlatform> platform_;
    std::shared_ptr<Platform::Os::NotificationFileStore> serializer_;
    std::vector<QueuedNotificationPtr> queue_;
    std::optional<std::uint64_t> receivedListener_;
    bool initialized_ = false;
    bool inForeground_ = true;
};

}  // namespace Plumvale
