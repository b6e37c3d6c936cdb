/*
 * Runs a star-rating prompt. Opening it counts the showing and darkens the stars, a star click
 * keeps the chosen number in rate, and both buttons log an event and close the popup. The rate
 * button also saves the number, and it opens the store page only when rate reaches filRate. Show
 * and Hide are a pair around the native camera switch, so closing has to go through Hide.
 */
#include "game/screens/PopupRate.h"

#include <cstdint>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "game/ads/GlobalManager.h"
#include "game/data/GameData.h"
#include "game/screens/StorePage.h"
#include "platform/engine/Limits.h"

namespace Plumvale {

using Platform::Ref;

namespace {

void Light(const Ref<Platform::Image>& star, bool on) {
    if (star) star->GetGameObject().SetActive(on);
}

}  // namespace

void PopupRate::Start() {
    const Ref<PopupRate> self(this);
    if (btnRate) btnRate->onClick.AddListener([self] { if (self) self->OnRate(); });
    if (btnNoThanks) btnNoThanks->onClick.AddListener([self] { if (self) self->OnNoThanks(); });
    const auto buttons = StarButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]) continue;
        buttons[i]->onClick.AddListener([self, n = static_cast<int>(i) + 1] { if (self) self->ChooseStars(n); });
    }
}

void PopupRate::Show() {
    GlobalManager::SwitchCameraNative(true);
    GameData::SetShowRateCount(Platform::SaturatingAdd(GameData::ShowRateCount(), 1));
    // The count already includes this showing: the first gives 1 and leaves the flag alone, the
    // second gives 2 and marks rating as done even if the player never picks a star.
    if (GameData::ShowRateCount() > 1) GameData::SetRateDone(true);
    for (const auto& star : StarImages()) Light(star, false);
    GetGameObject().SetActive(true);
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::rate_show,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
}

void PopupRate::ChooseStars(int n) {
    const auto stars = StarImages();
    if (n < 1 || n > static_cast<int>(stars.size())) return;
    for (const auto& star : stars) Light(star, false);
    // A click on the third star gives n = 3 and lights indexes 0 to 2. The pass above darkened the
    // whole row, so going down from 5 to 3 works too.
    for (int i = 0; i < n; ++i) Light(stars[static_cast<std::size_t>(i)], true);
    rate = n;
}

void PopupRate::OnRate() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::rate_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                      {Tracking::Params::status, std::int32_t{rate}}});
    if (rate >= filRate) {
        GameData::SetRateDone(true);
        StorePage::Open();
    }
    GameData::SetRateCount(rate);
    Hide();
}

void PopupRate::OnNoThanks() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::rate_later,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
    Hide();
}

void PopupRate::Hide() {
    GlobalManager::SwitchCameraNative(false);
    GetGameObject().SetActive(false);
}

}  // namespace Plumvale
