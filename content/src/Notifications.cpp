// The reminders object of the first scene as the editor authors it: the notification manager in
// its default mode and the reminder component with its texts. The component is a cross-scene
// singleton, so the object (manager included) survives scene loads.

#include "content/Game.h"

#include "game/notifications/NotificationManager.h"
#include "game/notifications/OfflineNotification.h"

namespace Plumvale::Content {

Platform::Ref<Platform::GameObject> BuildNotifications() {
    auto go = Platform::GameObject::Create("OfflineNotification");
    auto manager = go->AddComponent<NotificationManager>();
    auto reminders = go->AddComponent<OfflineNotification>();
    reminders->notificationManager = manager;
    reminders->listNotificationData = {
        {"I'm hungry!", "Your monster is waiting for a snack. Come and feed it!"},
        {"Dinner time!", "Something tasty is cooking. Your monster can't wait to try it."},
        {"Miss me?", "Your monster wants to show you its new look. Come back and play!"},
    };
    return go;
}

}  // namespace Plumvale::Content
