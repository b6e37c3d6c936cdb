/*
 * Keeps a queue of local notifications and moves it between memory, the OS and a file as the app
 * gains and loses focus. Initialize must run once before the calls that schedule, cancel or
 * dismiss. In Queue mode, timed records wait in queue_ while the app has focus and Update expires
 * those that fall due; losing focus hands the rest to the OS and writes the file. Regaining focus
 * discards the queue and rebuilds it from that file. Entries are shared pointers, so callers and
 * listeners see the objects the queue holds.
 */
#include "game/notifications/NotificationManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/os/Permission.h"

namespace Plumvale {

namespace {

using Platform::DateTime;
using Platform::WallClock;

constexpr const char* kNotInitialized = "Must call Initialize() first.";
constexpr const char* kAlreadyInitialized = "NotificationsManager already initialized.";

bool HasTime(const QueuedNotificationPtr& entry) { return entry->Notification->DeliveryTime().has_value(); }

}  // namespace

bool NotificationManager::Has(OperatingMode flag) const {
    return (static_cast<int>(mode) & static_cast<int>(flag)) != 0;
}

void NotificationManager::RequireInitialized() const {
    if (!initialized_) throw std::logic_error(kNotInitialized);
}

// Two digits each for year, month, day, hour, minute and second, then six for the fraction:
// 14:25:30 on 7 March 2025 starts with 250307142530.
std::string NotificationManager::IdText(const DateTime& localNow) {
    const auto micro = (localNow.Ticks() % DateTime::TicksPerSecond) / 10;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02d%06lld", localNow.Year() % 100, localNow.Month(),
                  localNow.Day(), localNow.Hour(), localNow.Minute(), localNow.Second(), static_cast<long long>(micro));
    return buf;
}

std::int32_t NotificationManager::Hash(std::string_view text) {
    // FNV-1a over the bytes.
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

int NotificationManager::IdFromHash(std::int32_t hash) {
    // The lowest 32-bit value has no positive counterpart and negating it would overflow, so
    // -2147483648 becomes 2147483647. Other negatives lose their sign: -5 becomes 5.
    if (hash == std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<int>::max();
    return hash < 0 ? -hash : hash;
}

// Records queued in one frame read the same clock, so the hash alone would give them one id and
// the OS would keep only the last; the id moves on until no queue entry holds it.
int NotificationManager::NewId() const {
    const auto taken = [this](int id) {
        return std::any_of(queue_.begin(), queue_.end(),
                           [id](const QueuedNotificationPtr& e) { return e->Notification->Id() == id; });
    };
    // With 41 and 42 taken, a hash of 41 ends at 43; past the int maximum the search goes on from
    // 0.
    int id = IdFromHash(Hash(IdText(WallClock::Now())));
    while (taken(id)) id = id == std::numeric_limits<int>::max() ? 0 : id + 1;
    return id;
}

void NotificationManager::Initialize(const std::vector<NotificationChannelInfo>& channels) {
    if (initialized_) throw std::logic_error(kAlreadyInitialized);
    // Set this early because OnForegrounding below may call ScheduleNotification, which throws
    // while it is false.
    initialized_ = true;
    platform_ = std::make_shared<Platform::Os::NotificationPlatform>();
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const NotificationChannelInfo& info = channels[i];
        Platform::Os::NotificationChannel channel;
        channel.id = info.id;
        channel.name = info.name;
        channel.description = info.description;
        channel.importance = static_cast<int>(info.style);
        channel.canBypassDnd = info.highPriority;
        channel.canShowBadge = info.showsBadge;
        channel.enableLights = info.showsLights;
        channel.enableVibration = info.vibrates;
        if (info.vibrationPattern) channel.vibrationPattern.assign(info.vibrationPattern->begin(), info.vibrationPattern->end());
        channel.lockScreenVisibility = static_cast<int>(info.privacy);
        platform_->RegisterChannel(channel);
        // The first channel given becomes the default, so the order of the list matters; an empty
        // list sets none.
        if (i == 0) platform_->SetDefaultChannelId(info.id);
    }
    queue_.clear();
    receivedListener_ = platform_->NotificationReceived.AddListener(
        [this](const NotificationRecordPtr& delivered) { OnNotificationReceived(delivered); });
    // A serializer set earlier is kept. Without a data folder there is none, and nothing is saved
    // or restored.
    if (!serializer_) {
        const std::string& folder = Platform::Application::persistentDataPath();
        if (!folder.empty()) {
            serializer_ = std::make_shared<Platform::Os::NotificationFileStore>(std::filesystem::path(folder) / DefaultFilename);
        }
    }
    OnForegrounding();
}

NotificationRecordPtr NotificationManager::CreateNotification() {
    RequireInitialized();
    return platform_ ? platform_->CreateNotification() : nullptr;
}

// With Queue mode and a delivery time the record only waits in queue_ until OnBackgrounding passes
// it to the OS; otherwise it goes there at once. Both paths add an entry. Null means no record was
// given or the platform is gone after OnDestroy.
QueuedNotificationPtr NotificationManager::ScheduleNotification(const NotificationRecordPtr& record) {
    RequireInitialized();
    if (!record || !platform_) return nullptr;
    if (!Has(OperatingMode::Queue) || !record->DeliveryTime()) {
        platform_->ScheduleNotification(*record);
    } else if (!record->Id()) {
        // A queued record without an id gets one now, so CancelNotification can find it before the
        // OS has seen it.
        record->SetId(NewId());
    }
    auto entry = std::make_shared<QueuedNotification>();
    entry->Notification = record;
    queue_.push_back(entry);
    return entry;
}

void NotificationManager::CancelAllNotifications() {
    RequireInitialized();
    if (platform_) platform_->CancelAllScheduledNotifications();
    queue_.clear();
}

void NotificationManager::CancelNotification(int id) {
    RequireInitialized();
    if (platform_) platform_->CancelNotification(id);
    const auto it = std::find_if(queue_.begin(), queue_.end(),
                                 [id](const QueuedNotificationPtr& e) { return e->Notification->Id() == id; });
    if (it != queue_.end()) queue_.erase(it);
}

void NotificationManager::DismissNotification(int id) {
    RequireInitialized();
    if (platform_) platform_->DismissNotification(id);
}

void NotificationManager::DismissAllNotifications() {
    RequireInitialized();
    if (platform_) platform_->DismissAllDisplayedNotifications();
}

NotificationRecordPtr NotificationManager::GetLastNotification() {
    RequireInitialized();
    return platform_ ? platform_->GetLastNotification() : nullptr;
}

void NotificationManager::Start() { StartCoroutine(AskNotificationPermission()); }

Platform::Routine NotificationManager::AskNotificationPermission() {
    co_await Platform::WaitForEndOfFrame();
    if (!Platform::Os::Permission::HasUserAuthorizedPermission(Platform::Os::kPostNotifications)) {
        Platform::Os::Permission::RequestUserPermission(Platform::Os::kPostNotifications);
        co_await Platform::WaitForSeconds(0.2);
    }
}

void NotificationManager::Update() {
    if (queue_.empty() || !Has(OperatingMode::Queue)) return;
    const DateTime now = WallClock::Now();
    // A listener may schedule or cancel, which changes the queue: walk a copy, and skip what a
    // listener has already taken out.
    const std::vector<QueuedNotificationPtr> snapshot = queue_;
    // Due means strictly before now, so a time equal to now waits for a later frame; entries
    // without a time stay queued.
    for (std::size_t i = snapshot.size(); i-- > 0;) {
        const QueuedNotificationPtr& entry = snapshot[i];
        const auto time = entry->Notification->DeliveryTime();
        if (!time || !(*time < now)) continue;
        const auto it = std::find(queue_.begin(), queue_.end(), entry);
        if (it == queue_.end()) continue;
        // Taken out before the event, so a listener sees the queue without it; snapshot keeps the
        // object alive.
        queue_.erase(it);
        LocalNotificationExpired.Invoke(entry);
    }
}

void NotificationManager::OnApplicationFocus(bool focused) {
    if (!platform_ || !initialized_) return;
    if (focused) {
        inForeground_ = true;
        OnForegrounding();
    } else {
        inForeground_ = false;
        OnBackgrounding();
    }
}

void NotificationManager::OnBackgrounding() {
    platform_->OnBackground();
    if (Has(OperatingMode::Queue)) {
        const DateTime soonest = WallClock::Now().AddSeconds(MinimumNotificationTime);
        // Timed entries due within MinimumNotificationTime seconds are dropped instead of handed
        // over; those already scheduled or without a time stay.
        std::erase_if(queue_, [&](const QueuedNotificationPtr& e) {
            const auto time = e->Notification->DeliveryTime();
            return !e->Notification->Scheduled() && time && *time < soonest;
        });
        const bool allUnbadged = std::none_of(queue_.begin(), queue_.end(), [](const QueuedNotificationPtr& e) {
            return e->Notification->BadgeNumber().has_value();
        });
        // A single badge number set by a caller turns automatic numbering off for the whole queue.
        const bool numbering = allUnbadged && autoBadging;
        if (numbering) {
            // Numbers follow delivery order: unscheduled entries for 18:00 and 12:00 become 12:00
            // with badge 1 and 18:00 with badge 2. Entries without a time sort last, and equal
            // times keep their queue order.
            std::stable_sort(queue_.begin(), queue_.end(), [](const QueuedNotificationPtr& a, const QueuedNotificationPtr& b) {
                const auto ta = a->Notification->DeliveryTime();
                const auto tb = b->Notification->DeliveryTime();
                if (ta && tb) return *ta < *tb;
                return ta.has_value() && !tb.has_value();
            });
            int badge = 1;
            for (const auto& e : queue_) {
                if (HasTime(e) && !e->Notification->Scheduled()) e->Notification->SetBadgeNumber(badge++);
            }
        }
        for (std::size_t i = queue_.size(); i-- > 0;) {
            if (!queue_[i]->Notification->Scheduled()) platform_->ScheduleNotification(*queue_[i]->Notification);
        }
        if (numbering) {
            // The numbers were only for the OS.
            for (const auto& e : queue_) {
                // Numbering ran only because no entry had a badge, so clearing loses nothing a
                // caller set. It must follow the scheduling loop, which passes the numbers on.
                if (HasTime(e)) e->Notification->SetBadgeNumber(std::nullopt);
            }
        }
    }

    // Chosen after the scheduling loop because the choice reads Scheduled(). If foregrounding
    // clears and reschedules, only timed entries marked Reschedule are kept; if it only clears,
    // the list stays empty; otherwise everything scheduled is saved.
    std::vector<QueuedNotificationPtr> toSave;
    if (Has(OperatingMode::ClearOnForegrounding)) {
        if (Has(OperatingMode::RescheduleAfterClearing)) {
            for (const auto& e : queue_) {
                if (e->Reschedule && e->Notification->Scheduled() && HasTime(e)) toSave.push_back(e);
            }
        }
    } else {
        for (const auto& e : queue_) {
            if (e->Notification->Scheduled()) toSave.push_back(e);
        }
    }
    if (serializer_) serializer_->Write(toSave);
}

void NotificationManager::OnForegrounding() {
    queue_.clear();
    platform_->OnForeground();
    const auto loaded = serializer_ ? serializer_->Read(*platform_) : std::nullopt;
    const DateTime now = WallClock::Now();
    if (Has(OperatingMode::ClearOnForegrounding)) {
        // Must precede the loop, which schedules straight with the OS when Queue mode is off;
        // cancelling afterwards would remove those too.
        platform_->CancelAllScheduledNotifications();
        if (Has(OperatingMode::RescheduleAfterClearing) && loaded) {
            for (const auto& record : *loaded) {
                // An empty optional compares less than any time, so records without a delivery
                // time are skipped along with past ones.
                if (!(record->DeliveryTime() > now)) continue;
                // Marked again so that the next OnBackgrounding can save it once more.
                if (auto entry = ScheduleNotification(record)) entry->Reschedule = true;
            }
        }
    } else if (loaded) {
        // The OS was not cleared on this path, so the records return to queue_ without being
        // scheduled again.
        for (const auto& record : *loaded) {
            if (!(record->DeliveryTime() > now)) continue;
            auto entry = std::make_shared<QueuedNotification>();
            entry->Notification = record;
            queue_.push_back(std::move(entry));
        }
    }
}

void NotificationManager::OnNotificationReceived(const NotificationRecordPtr& delivered) {
    if (!inForeground_) return;
    const auto it = std::find_if(queue_.begin(), queue_.end(), [&](const QueuedNotificationPtr& e) {
        return e->Notification->Id() == delivered->Id();
    });
    if (it == queue_.end()) return;
    // Copied out because a listener may change the queue and invalidate the iterator; erasing by
    // value afterwards does nothing if the entry is already gone.
    const QueuedNotificationPtr entry = *it;
    LocalNotificationDelivered.Invoke(entry);
    std::erase(queue_, entry);
}

// The listener goes while platform_ still exists; releasing platform_ then makes a second call do
// nothing. initialized_ stays true, so later calls pass RequireInitialized and depend on their own
// platform_ tests.
void NotificationManager::OnDestroy() {
    if (!platform_) return;
    if (receivedListener_) platform_->NotificationReceived.RemoveListener(*receivedListener_);
    receivedListener_.reset();
    platform_->Dispose();
    platform_.reset();
    inForeground_ = false;
}

}  // namespace Plumvale
