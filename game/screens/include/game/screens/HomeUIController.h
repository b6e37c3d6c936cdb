#pragma once
// The home screen's controller: home music, the play, settings and party buttons, the party
// button shown only once the party feature is unlocked (with its one-time tutorial), the notice
// dot while a collection gift waits, the play button kept above the bottom ad band, and the MREC
// and rating requests. One per home scene.
//
// The two delayed checks (party button, notice dot) wait real time outside the controller's own
// routines, so stopping its routines does not cancel them; they test the controller when they
// resume.

#include <functional>
#include <memory>

#include "framework/Singleton.h"
#include "game/data/VariablesAddressBook.h"
#include "game/screens/PopupSetting.h"
#include "platform/assets/Listeners.h"
#include "platform/assets/Variables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// Raised when collection gift coins have landed.
class ClaimCoinCollectionEvent : public Platform::GameEvent<> {};

class HomeUIController : public VexaEngine::Core::Singleton<HomeUIController> {
public:
    static constexpr double kPartyButtonCheckSeconds = 0.2;  // real time
    static constexpr double kNoticeCheckSeconds = 0.25;      // real time
    static constexpr float kBottomBandDp = 250.f;
    static constexpr float kBottomMarginPixels = 5.f;

    // Editor references.
    Platform::Ref<Platform::Button> BtnPlayGame;
    Platform::Ref<Platform::GameObject> partyMonster;  // the older layout's party button
    Platform::Ref<Platform::Button> btnPartyNew;       // the newer layout's party button
    Platform::Ref<Platform::GameObject> objNotice;
    std::shared_ptr<UnlockFeatureVariable> unlockFeature;
    std::shared_ptr<ClaimCoinCollectionEvent> onClaimCoinCollectionSuccess;
    Platform::Ref<Platform::GameObject> objLogoAnim;     // switched on after the first frame
    Platform::Ref<Platform::GameObject> objMonsterAnim;  // switched on after the first frame
    Platform::Template prefTutUnlockParty;
    Platform::Template prefPopupSetting;
    Platform::Ref<Platform::Canvas> canvasUI;
    Platform::Ref<Platform::Transform> rectStartButton;

    // Shows the tap-anywhere overlay and runs the callback at its first tap. Empty: the overlay
    // object is only shown and the tutorial counts as reached at once (one log line).
    std::function<void(Platform::Ref<Platform::GameObject> overlay, std::function<void()> onTap)> initTutorial;
    // Opens the party screen. Empty: the click only logs one line.
    std::function<void()> showScreenParty;

    // Run-time state: made on first use, under the controller's object.
    Platform::Ref<PopupSetting> popupSetting;
    Platform::Ref<Platform::GameObject> tutorial;

    HomeUIController() = default;
    HomeUIController(const HomeUIController&) = default;

    // Remote "cf_party_monster" is 0 (the default): the newer layout. Read afresh at every use.
    static bool NewPartyMonster();
    // The lowest anchored y of the play button: 5 pixels above a 250 dp band (none when banners
    // are off) at the bottom of the safe area, measured from the screen centre, in canvas units.
    // `scaleFactor` at or below 0 counts as 1.
    static float LowestStartButtonY(float scaleFactor);
    // Some stored room with a base id and looks holds a look whose gift still waits. False
    // without a record.
    static bool CheckNewDataTransform();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Bound to the scene's buttons.
    void StartGame();
    void OpenSettingPopup();
    // Added by code to the newer layout's party button.
    void OnClickPartyMonster();

    void OnUnlockFeature();
    void SaveCompleteTutorial();
    // Each starts a delayed check that resumes on the main thread after real time.
    void CheckShowButtonPartyMonster();
    void OnCheckShowNoticeParty();
    void OnUpdateView() { OnCheckShowNoticeParty(); }

private:
    Platform::Routine StartRoutine();
    void ShowNoInternetWhenOffline();
    void PlaceStartButton();
    void ApplyPartyButtons();
    static Platform::Routine CheckPartyButtonAfterDelay(Platform::Ref<HomeUIController> self);
    static Platform::Routine CheckNoticeAfterDelay(Platform::Ref<HomeUIController> self);

    Platform::ListenerId unlockListener_ = 0;
    Platform::ListenerId claimListener_ = 0;
    Platform::Event<>::Id partyClickListener_ = 0;
};

}  // namespace Plumvale
