/*
 * Runs the home screen: start button, settings, connection warning, ads and the entry to the party
 * feature. Enabling it subscribes to the unlock signal and the claim event and schedules delayed
 * checks of the party buttons and the notice; Start runs the opening sequence as a coroutine. An
 * unlock signal leads to the tutorial, whose completion is saved and then decides which party
 * button appears. The stored tutorial step and a remote setting are the state that these paths
 * share.
 */
#include "game/screens/HomeUIController.h"

#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/RemoteConfig.h"
#include "TevoSDK/ScreenUtils.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/screens/PopupNoInternet.h"
#include "game/screens/SceneLoader.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"
#include "platform/store/SaveFile.h"

namespace Plumvale {

using Platform::Ref;
using Tevo::AdsManager;

namespace {

bool TutorialStepStored() { return Platform::SaveFile::GetBool(GameManager::kCompleteTutorialStep1Key, false); }
void StoreTutorialStep() { Platform::SaveFile::SetBool(GameManager::kCompleteTutorialStep1Key, true); }

void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// --- queries -------------------------------------------------------------------------------------

bool HomeUIController::NewPartyMonster() { return Tevo::RemoteConfig::GetLong("cf_party_monster", 0) == 0; }

// Works in pixels measured from the middle of the screen, then converts to canvas units. With a
// height of 2000, a bottom band of 200 and a margin of 100, room is 700 and the lowest y is -700,
// or -350 at a scale factor of 2.
float HomeUIController::LowestStartButtonY(float scaleFactor) {
    const auto& device = Platform::Device::Get();
    // With banners removed nothing is reserved; otherwise the banner band and the lower edge of
    // the safe area are.
    const float bottom = Tevo::DataSdkManager::IsRemoveBanner()
                             ? 0.f
                             : static_cast<float>(Tevo::ScreenUtils::ConvertDpToPixel(kBottomBandDp)) + device.safeArea.y;
    const float room = static_cast<float>(device.screenHeight) * 0.5f - bottom - kBottomMarginPixels;
    // On a very short screen the limit stops at the middle instead of moving above it.
    const float lowest = room < 0.f ? 0.f : -room;
    // A scale factor of zero or less counts as 1, which avoids a division by zero.
    return lowest / (scaleFactor > 0.f ? scaleFactor : 1.f);
}

// Looks through every saved room for a look that can be claimed. A missing address book, save
// variable or record means no notice, and rooms without an id do not count.
bool HomeUIController::CheckNewDataTransform() {
    const auto book = VariablesAddressBook::Instance();
    if (!book || !book->mainGameSaveDataVariable) return false;
    const auto& record = book->mainGameSaveDataVariable->Value();
    if (!record) return false;
    for (const auto& room : record->listCharacterSave) {
        if (!room || room->baseCharacterID.empty()) continue;
        for (const auto& look : room->listItemCharacterTransfer) {
            if (look && look->canClaimData) return true;
        }
    }
    return false;
}

// --- lifecycle -----------------------------------------------------------------------------------

void HomeUIController::OnEnable() {
    const Ref<Platform::Object> owner(this);
    // An id of 0 means not subscribed; OnDisable relies on that to remove only what was added
    // here.
    unlockListener_ = unlockFeature ? unlockFeature->OnValueChanged().Add([this](const UnlockFeature&) { OnUnlockFeature(); }, owner) : 0;
    claimListener_ = onClaimCoinCollectionSuccess ? onClaimCoinCollectionSuccess->OnRaised().Add([this] { OnUpdateView(); }, owner) : 0;
    // Called directly as well, so a signal set before this screen was listening is still handled.
    OnUnlockFeature();
    CheckShowButtonPartyMonster();
    OnCheckShowNoticeParty();
}

void HomeUIController::OnDisable() {
    if (unlockFeature && unlockListener_) unlockFeature->OnValueChanged().Remove(unlockListener_);
    if (onClaimCoinCollectionSuccess && claimListener_) onClaimCoinCollectionSuccess->OnRaised().Remove(claimListener_);
    unlockListener_ = 0;
    claimListener_ = 0;
}

// Started as a coroutine of this object so that StopAllCoroutines in StartGame can end it.
void HomeUIController::Start() { StartCoroutine(StartRoutine()); }

Platform::Routine HomeUIController::StartRoutine() {
    Platform::SoundLibrary::PlayPlaylist("HomeSound");
    co_await Platform::WaitForEndOfFrame{};
    ShowNoInternetWhenOffline();
    SetActive(objLogoAnim, true);
    SetActive(objMonsterAnim, true);
    // The listener id keeps the handler from being added twice, which would log and open the party
    // screen twice per click.
    if (NewPartyMonster() && btnPartyNew && !partyClickListener_) {
        // The button may outlive the controller: the handler tests it first.
        partyClickListener_ = btnPartyNew->onClick.AddListener([self = Ref<HomeUIController>(this)] {
            if (self) self->OnClickPartyMonster();
        });
    }
    PlaceStartButton();
    // If the player starts a game during this wait, StartGame stops the routine here, and neither
    // the ad nor the rating prompt appears.
    co_await Platform::WaitForSeconds(0.25);
    AdsManager::MREC::Show("");
    GameManager::Instance()->ShowRate();
}

void HomeUIController::ShowNoInternetWhenOffline() {
    if (Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) return;
    auto popup = PopupNoInternet::Instance();
    // An existing popup is reused; only when there is none is one made from the template, and a
    // template without the component ends in the error below.
    if (!popup) {
        const auto made = Platform::Instantiate(Platform::Resources::Load(PopupNoInternet::kTemplatePath));
        if (made) popup = made->GetComponent<PopupNoInternet>();
    }
    if (!popup) {
        Platform::Debug::LogError(std::string("HomeUIController: no \"") + PopupNoInternet::kTemplatePath +
                                  "\" template with a PopupNoInternet; the no-connection popup is not shown");
        return;
    }
    popup->Show();
}

void HomeUIController::PlaceStartButton() {
    if (!rectStartButton) return;
    const float lowest = LowestStartButtonY(canvasUI ? canvasUI->scaleFactor : 1.f);
    const auto position = rectStartButton->anchoredPosition();
    // Only ever raises the button: with a limit of -700, a y of -800 becomes -700 and a y of -500
    // stays.
    if (position.y < lowest) rectStartButton->SetAnchoredPosition({position.x, lowest});
}

// --- party feature -------------------------------------------------------------------------------

void HomeUIController::OnUnlockFeature() {
    if (!unlockFeature) return;
    const auto& list = unlockFeature->Value().listUnlockFeature;
    // Only the first entry of the list is looked at; a party unlock further back does not start
    // the tutorial.
    if (list.empty() || list.front().currentMode != UnlockFeatureMode::PartyMonster) return;

    if (!tutorial) {
        if (prefTutUnlockParty) tutorial = Platform::Instantiate(prefTutUnlockParty, GetGameObject().transformRef());
        else Platform::Debug::LogError("HomeUIController: no party tutorial template; the tutorial is not shown");
    }
    const Ref<HomeUIController> self(this);
    if (initTutorial) {
        // Completion may come long after this call, so the callback tests the controller before
        // saving.
        initTutorial(tutorial, [self] {
            if (self) self->SaveCompleteTutorial();
        });
    } else {
        Platform::Debug::Log("HomeUIController: no tutorial hook; the party tutorial counts as reached at once");
        SetActive(tutorial, true);
    }
    SetActive(partyMonster, true);
    // Stored as soon as the tutorial is reached, so the unlock survives even if the player leaves
    // before completing it.
    StoreTutorialStep();
    // Setting the signal empty tells the listeners again; the empty list ends that round above.
    unlockFeature->SetValue(UnlockFeature{});
    // Without a hook nobody would report completion, so it is recorded here, after the signal has
    // been emptied.
    if (!initTutorial) SaveCompleteTutorial();
}

// Updates both the save file and the game manager's flag for the running session, then schedules a
// new look at the buttons.
void HomeUIController::SaveCompleteTutorial() {
    StoreTutorialStep();
    GameManager::Instance()->isCompletedTutorialStep1 = true;
    CheckShowButtonPartyMonster();
}

void HomeUIController::CheckShowButtonPartyMonster() {
    // Detached, so the check still runs if this object is switched off meanwhile; the routine
    // therefore takes its own reference and tests it after the wait.
    Platform::Engine::Current().RunDetached(CheckPartyButtonAfterDelay(Ref<HomeUIController>(this)));
}

Platform::Routine HomeUIController::CheckPartyButtonAfterDelay(Ref<HomeUIController> self) {
    co_await Platform::WaitForSecondsRealtime(kPartyButtonCheckSeconds);
    if (self) self->ApplyPartyButtons();
}

// The remote setting picks which of two entries is used, and the stored tutorial step says whether
// it is open. With the new entry the old one is hidden in either case; with the old entry the new
// button is hidden, and before the unlock partyMonster is left as it was.
void HomeUIController::ApplyPartyButtons() {
    const bool unlocked = TutorialStepStored();
    if (unlocked) SetActive(partyMonster, true);
    if (NewPartyMonster()) {
        if (btnPartyNew) btnPartyNew->GetGameObject().SetActive(unlocked);
        SetActive(partyMonster, false);
    } else {
        if (btnPartyNew) btnPartyNew->GetGameObject().SetActive(false);
        if (unlocked) SetActive(partyMonster, true);
    }
}

void HomeUIController::OnCheckShowNoticeParty() {
    Platform::Engine::Current().RunDetached(CheckNoticeAfterDelay(Ref<HomeUIController>(this)));
}

Platform::Routine HomeUIController::CheckNoticeAfterDelay(Ref<HomeUIController> self) {
    co_await Platform::WaitForSecondsRealtime(kNoticeCheckSeconds);
    // The save data is read after the wait, so claims made in the meantime count.
    if (self) SetActive(self->objNotice, CheckNewDataTransform());
}

// --- buttons -------------------------------------------------------------------------------------

void HomeUIController::StartGame() {
    // Disabled first, so a second tap cannot start another scene load.
    if (BtnPlayGame) BtnPlayGame->interactable = false;
    Platform::SoundLibrary::PlaySound("ui_start");
    // Ends a StartRoutine that is still waiting, which would otherwise show the MREC ad after play
    // was pressed.
    StopAllCoroutines();
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::home_start_click);
    SceneLoader::Instance()->LoadScene(SceneName::Gameplay, [] { AdsManager::MREC::Hide(""); });
}

void HomeUIController::OpenSettingPopup() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::btn_setting_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
    // The popup is made on the first press and kept for later ones. A failed attempt leaves the
    // field empty, so the next press tries again.
    if (!popupSetting) {
        if (const auto made = Platform::Instantiate(prefPopupSetting, GetGameObject().transformRef())) {
            popupSetting = made->GetComponent<PopupSetting>();
        }
    }
    if (!popupSetting) {
        Platform::Debug::LogError("HomeUIController: no settings popup template with a PopupSetting; nothing opens");
        return;
    }
    popupSetting->Show();
}

// The click is logged before the hook is tested, so it is counted even when no party screen is
// set.
void HomeUIController::OnClickPartyMonster() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::party_btn_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                      {Tracking::Params::position, std::string("home")}});
    if (showScreenParty) showScreenParty();
    else Platform::Debug::Log("HomeUIController: no party screen yet; the party button only logs its click");
}

}  // namespace Plumvale
