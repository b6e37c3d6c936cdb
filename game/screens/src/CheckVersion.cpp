/*
 * Compares the installed version with a remotely configured one some seconds after start and opens
 * an update popup when the installed one falls short. Start hands the version to a detached
 * routine, which waits, reads the required version, compares the two and asks the component for
 * its popup. GotoStore is separate from that path and just opens the store page.
 */
#include "game/screens/CheckVersion.h"

#include <string>
#include <vector>

#include "TevoSDK/RemoteConfig.h"
#include "game/common/StringUtils.h"
#include "game/screens/StorePage.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace Plumvale {

using Platform::Ref;

namespace {

// The parts are views into text, so the caller's string must outlive them. Empty parts are kept:
// "1.2." gives three parts, the last one empty, and an empty text gives one.
std::vector<std::string_view> SplitOnDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = text.find('.', from);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, dot - from));
        from = dot + 1;
    }
}

// Detached: the check goes on when its object is switched off, as the app's own timer would,
// and looks at its component again before touching it.
Platform::Routine RunCheck(Ref<CheckVersion> check, std::string current) {
    co_await Platform::WaitForSecondsRealtime(CheckVersion::kDelaySeconds);
    std::string required = Tevo::RemoteConfig::GetString(CheckVersion::kRequiredVersionKey);
    // An empty setting would split into one part and so demand an update from everyone; the
    // built-in version stands in for it.
    if (required.empty()) required = CheckVersion::kFallbackRequiredVersion;
    if (!CheckVersion::IsUpdateRequired(current, required)) co_return;
    if (!check) co_return;
    check->ShowErrorPopup();
}

}  // namespace

// Compares from the first part down, and the first difference decides: 1.4.9 against 1.5.0 stops
// at 4 < 5 and returns true. Equal versions return false. A version without exactly three parts
// counts as outdated.
bool CheckVersion::IsUpdateRequired(std::string_view current, std::string_view required) {
    const auto c = SplitOnDots(current);
    const auto r = SplitOnDots(required);
    if (c.size() != 3 || r.size() != 3) return true;
    if (StringUtils::toInt(r[0]) < StringUtils::toInt(c[0])) return false;
    // A lower required part has returned already, so a difference left here means the required one
    // is higher.
    if (c[0] != r[0]) return true;
    if (StringUtils::toInt(r[1]) < StringUtils::toInt(c[1])) return false;
    if (c[1] != r[1]) return true;
    return StringUtils::toInt(c[2]) < StringUtils::toInt(r[2]);
}

void CheckVersion::Start() {
    _currentVersion = Platform::Application::version();
    Platform::Debug::Log(_currentVersion);
    Platform::Engine::Current().RunDetached(RunCheck(Ref<CheckVersion>(this), _currentVersion));
}

void CheckVersion::ShowErrorPopup() {
    if (!_uiElement) {
        Platform::Debug::LogError("CheckVersion: no update popup to show");
        return;
    }
    _uiElement->show();
}

void CheckVersion::GotoStore() { StorePage::Open(); }

}  // namespace Plumvale
