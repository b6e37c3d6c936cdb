/*
 * Opens the running app's own Google Play page, building the address afresh on each call.
 */
#include "game/screens/StorePage.h"

#include "platform/engine/Device.h"

namespace Plumvale {

std::string StorePage::Url() {
    return "https://play.google.com/store/apps/details?id=" + Platform::Application::identifier();
}

void StorePage::Open() { Platform::Application::OpenURL(Url()); }

}  // namespace Plumvale
