#pragma once
// The daily coin gift of the gameplay scene. Two buttons offer it (the HUD gift of
// GameplayUIController and the GiftBox of the monster select popup); once per calendar day it is
// free, otherwise it costs a rewarded video. Both buttons only raise the shared coin-gift event;
// the scene opens PanelClaimGiftCoin on it, and the panel books the coins as it opens; the gift
// box's opening then shows them. Booking any gift stores the time under "time_free_coin", so the next free gift comes
// on the next calendar day.

#include <memory>
#include <string>

#include "platform/assets/Variables.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace VexaEngine::UI {
class UIElement;
}

namespace Plumvale {

class GameplayUIController;

// The claim flow both buttons share. A new day raises `event` at once; otherwise a rewarded
// video is asked for and `event` is raised only when it pays. Click and failure events carry
// `position`, success events `successPosition`. Without an event nothing is offered (one line).
void ClaimCoinGift(const std::shared_ptr<Platform::GameEvent<>>& event, const std::string& position,
                   const std::string& successPosition);

// The gift button of the monster select popup.
class GiftBox : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Button> BtnClaim;             // editor
    Platform::Ref<Platform::GameObject> adsCoinIcon;      // editor: the video badge
    Platform::Ref<Platform::GameObject> NotifyIcon;       // editor: the free-gift badge
    std::shared_ptr<Platform::GameEvent<>> onClaimCoinEffect;  // handed over by the controller

    GiftBox() = default;
    GiftBox(const GiftBox&) = default;

    // Read from the save file on every call.
    static bool IsNewDay();
    // Exactly one badge: the free one on a new day, the video one otherwise.
    void CheckNewdayIcon();
    // Bound to BtnClaim when the box starts.
    void ClickReward();
    void Initialized(std::shared_ptr<Platform::GameEvent<>> event) { onClaimCoinEffect = std::move(event); }

    void Start() override;
};

namespace Scripts::UI {

// The panel that opens on the coin-gift event: it decides the amount and books the gift (the time
// and the coins, in one write) as it opens, plays the gift box's "open" animation and flies the
// coins when the scene calls OnEffectOpenSuccess (bound to the end of that opening). Each opening
// books once. It closes when the coins land on the HUD counter.
class PanelClaimGiftCoin : public Platform::Behaviour {
public:
    static constexpr const char* kOpenAnimation = "open";

    Platform::Ref<Platform::GameObject> giftClaim;   // editor: the closed gift
    Platform::Ref<Platform::GameObject> giftOpen;    // editor: the opened gift
    Platform::Ref<Platform::GameObject> coinEffect;  // editor
    Platform::Ref<VexaEngine::UI::UIElement> uiElement;  // editor: the panel's own
    Platform::Ref<Platform::Text> txtCoinValue;      // editor
    Platform::Ref<Platform::SkeletonGraphic> giftBox;  // editor: the gift box graphic
    int _cacheCoin = 0;  // internal units, decided when the panel opened

    PanelClaimGiftCoin() = default;
    PanelClaimGiftCoin(const PanelClaimGiftCoin&) = default;

    // "+" and the amount as the player sees it (times the coin multiplier).
    void SetTextValue(int value);
    // Shows the gift this opening booked: the HUD refresh and the flying coins. A second call in
    // the same opening, or one while the panel is shut, does nothing.
    void OnEffectOpenSuccess();
    void OnCloseUI();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool pending_ = false;  // booked and not shown yet
    Platform::Ref<GameplayUIController> listenedController_;
    Platform::Event<>::Id closeListener_ = 0;
};

}  // namespace Scripts::UI

}  // namespace Plumvale
