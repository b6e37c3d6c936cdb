#include "game/screens/PopupNoInternet.h"

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace Plumvale {

void PopupNoInternet::Awake() {
    Singleton::Awake();
    // Surviving loads is for a whole tree: under a scene's canvas it would keep that canvas too.
    if (GetGameObject().parent()) {
        Platform::Debug::LogError("PopupNoInternet: not at the root of its scene; it will not survive scene loads");
        return;
    }
    Platform::DontDestroyOnLoad(gameObject());
}

void PopupNoInternet::Update() {
    if (Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) Close();
}

void PopupNoInternet::Show() {
    if (content) content->show();
}

void PopupNoInternet::Close() {
    if (content && content->enabled()) content->close();
}

}  // namespace Plumvale
