#pragma once
// The done panel of the end-of-level screen: the extra-coin offer (a rewarded video paying the
// end-of-level gold times a drawn factor), the replay button and the party button, and the coin
// payouts of the dance states. A scene singleton; its object is inactive until ShowUI.
//
// The party screen and the scene loader are reached through the hooks below; an empty hook logs
// one line.

#include <array>
#include <functional>
#include <string>

#include "framework/Singleton.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class UIEndGame;
class ShowInterstitialController;

class DoneUIController : public VexaEngine::Core::Singleton<DoneUIController> {
public:
    static constexpr std::array<int, 4> stepsMul{2, 2, 2, 4};
    static constexpr float kCountUpSeconds = 10.f;
    static constexpr float kGoldBtnDelaySeconds = 3.f;

    Platform::Ref<Platform::Button> BtnParty;
    Platform::Ref<Platform::Button> BtnReplay;
    Platform::Ref<Platform::Text> likeTxt;
    Platform::Ref<Platform::Text> tymTxt;
    Platform::Ref<Platform::Text> extraGoldTxt;
    Platform::Ref<Platform::GameObject> goldBtn;
    Platform::Ref<Platform::GameObject> goldExtraBtn;
    Platform::Ref<UIEndGame> uiEndGame;  // set by the screen when it wakes
    // Editor, may be empty: the pacing gate between a replay press and the next level's load.
    Platform::Ref<ShowInterstitialController> interstitialOnReplay;

    // --- hooks to other screens ------------------------------------------------------------------
    // Finds or creates the party screen and shows it.
    std::function<void()> openParty;
    // Loads a scene through the scene loader; `afterLoad` runs once the new scene is in.
    std::function<void(const std::string& scene, std::function<void()> afterLoad)> loadScene;

    int factor = 1;
    int goldPerStep = 0;  // 0 until the panel first starts
    int amount = 0;       // the last payout

    DoneUIController() = default;
    DoneUIController(const DoneUIController&) = default;

    void ShowUI();
    // Pays the coins of dance state `state` (0 to 3); another value logs one error and pays nothing.
    void CollectCoin(int state);
    void ShowVideoExtraGold();
    void RestartClick();
    void Restart();
    void OnclickParty();

    // Offered for scene binding.
    void ShowLike(int value);
    void ShowTym(int value);
    void ShowGoldBtn();

    void Start() override;
    void OnDestroy() override;

private:
    Platform::Routine ShowGoldBtnLater();
    static void CountUp(Platform::Tween& tween, int& shown, Platform::Ref<Platform::Text> text, int value,
                        Platform::Ref<DoneUIController> self);

    Platform::Tween tweenLike;
    int tmpLike = 0;
    Platform::Tween tweenTym;
    int tmpTym = 0;
};

}  // namespace Plumvale
