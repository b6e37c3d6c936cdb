/*
 * Walks the player through the food steps and decides which buttons show. currentIndex is the
 * shared state: it picks the highlighted step and the open food tab, and GameplayUIController uses
 * it to look up items. Next and back change the index and then call UpdateDisplay to bring the
 * screen in line. Going back uses up a stored free amount, and once that is zero a rewarded video
 * refills it.
 */
#include "game/gameplay/ObjectTypeBarController.h"

#include <optional>
#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/data/GameData.h"
#include "game/gameplay/FoodTabController.h"
#include "game/gameplay/GameplayUIController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"
#include "platform/engine/Log.h"
#include "platform/media/Audio.h"

namespace Plumvale {

using Platform::Ref;

void ObjectTypeItem::UpdateView(int currentIndex) {
    const bool current = tabIndex == currentIndex;
    if (objectImg) objectImg->sprite = current ? selected : normal;
    if (description) description->SetActive(current);
    if (tick) tick->SetActive(false);
}

void ObjectTypeBarController::Start() {
    UpdateDisplay();
    CheckFreePrev();
    SetPrevText();
    if (btnDone) {
        // The controller is looked up at the press and nothing is captured, so the listener does
        // not depend on the life of this bar.
        btnDone->onClick.AddListener([] {
            if (auto controller = GameplayUIController::Instance()) controller->OnGameWin();
            else Platform::Debug::LogError("ObjectTypeBarController: done pressed without a gameplay controller");
        });
    }
    if (animations.size() > 1 && animations[1]) animations[1]->gameObject()->SetActive(false);
    CheckButtonDone(false);
    if (prevAdsDesc) prevAdsDesc->text = "+ " + std::to_string(kRefilledFreeBack) + " Free";
}

void ObjectTypeBarController::UpdateDisplay() {
    if (currentIndex >= 0 && currentIndex < static_cast<int>(objectItems.size())) {
        if (prevImg) prevImg->sprite = currentIndex != 0 ? activeBtn : inactiveBtn;
        // Changing the step switches the animation off again. It returns when CheckEndGame calls
        // with true after an item was handled on the last step.
        CheckButtonDone(false);
        for (auto& item : objectItems) {
            if (item) item->UpdateView(currentIndex);
        }
    }
    if (auto tabs = FoodTabController::Instance()) tabs->OpenFoodTab(currentIndex);
}

void ObjectTypeBarController::CheckFreePrev() {
    // One amount decides both buttons, so the free button and the video button are not shown
    // together: 2 left shows the free one, 0 the video one.
    const bool free = GameData::FreeBackAmount() != 0;
    if (prevBtn) prevBtn->GetGameObject().SetActive(free);
    if (prevAdsBtn) prevAdsBtn->SetActive(!free);
}

void ObjectTypeBarController::SetPrevText() {
    if (prevTxt) prevTxt->text = "Prev(" + std::to_string(GameData::FreeBackAmount()) + ")";
}

// The argument controls just the animation. Whether done or next is visible follows from the step
// alone, and the two exclude each other.
void ObjectTypeBarController::CheckButtonDone(bool playAnim) {
    if (animations.size() > 1 && animations[1]) animations[1]->gameObject()->SetActive(playAnim);
    for (auto& animation : animations) {
        if (animation) animation->SetEnabled(playAnim);
    }
    const bool done = currentIndex == kDoneStepIndex;
    if (btnDone) btnDone->GetGameObject().SetActive(done);
    if (nextBtn) nextBtn->GetGameObject().SetActive(!done);
}

void ObjectTypeBarController::SetButtonsInteractable(bool value) {
    if (nextBtn) nextBtn->interactable = value;
    if (prevBtn) prevBtn->interactable = value;
}

void ObjectTypeBarController::OnNextPress() {
    // With five steps, index 4 is the last and the press does nothing.
    if (currentIndex + 1 >= static_cast<int>(objectItems.size())) return;
    if (auto tabs = FoodTabController::Instance()) {
        // The item has to be used while currentIndex still names its step. After the increment, a
        // lookup such as the one in ChangeBodyPart would search the next step.
        if (tabs->CurrentTab && tabs->CurrentTab->currentItem) tabs->CurrentTab->currentItem->OnUseItem(false);
    }
    ++currentIndex;
    Platform::SoundLibrary::PlaySound("ui_next");
    UpdateDisplay();
}

void ObjectTypeBarController::OnPrevPress() {
    // Returns before anything is spent, so a press on the first step costs no free move.
    if (currentIndex == 0) return;
    --currentIndex;
    GameData::SetFreeBackAmount(Platform::SaturatingAdd(GameData::FreeBackAmount(), -1));
    Platform::SoundLibrary::PlaySound("ui_next");
    // Text and buttons read the stored amount, so they are refreshed after it was lowered. Going
    // from 1 to 0 shows "Prev(0)" and brings up the video button.
    SetPrevText();
    UpdateDisplay();
    CheckFreePrev();
}

void ObjectTypeBarController::OnPrevAdsClick() {
    Tevo::AnalyticsManager::LogEvent(Tracking::Events::more_prev_click,
                                     {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
    Ref<ObjectTypeBarController> self(this);
    Tevo::AdsManager::VideoReward::Show([self](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        if (status == Tevo::AdShowStatus::ShowOK && reward) {
            Tevo::AnalyticsManager::LogEvent(Tracking::Events::more_prev_success,
                                             {{Tracking::Params::level_id, GameData::DoneLevelCountString()}});
            // Sets the amount instead of adding to it, so it does not grow beyond one refill.
            GameData::SetFreeBackAmount(kRefilledFreeBack);
            // The refill counts even when the bar went with its scene meanwhile.
            if (!self) return;
            if (self->prevAdsBtn) self->prevAdsBtn->SetActive(false);
            if (self->prevBtn) self->prevBtn->GetGameObject().SetActive(true);
            self->SetPrevText();
            // The step back the player asked for happens at once and uses one of the new moves: a
            // refill of 3 leaves 2, unless the bar is already on the first step.
            self->OnPrevPress();
            return;
        }
        // A video that was shown but brought no reward counts as skipped. Otherwise the status
        // itself names the failure.
        const std::string failure = status == Tevo::AdShowStatus::ShowOK ? "SkipVideo" : Tevo::ToString(status);
        Tevo::AnalyticsManager::LogEvent(Tracking::Events::more_prev_failed,
                                         {{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                          {Tracking::Params::status, failure}});
        // A new video is requested after a failed showing, not after a skip, and just while a
        // network is reachable.
        if (status != Tevo::AdShowStatus::ShowOK &&
            Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable) {
            Tevo::AdsManager::VideoReward::Load();
        }
    });
}

void ObjectTypeBarController::ActiveTutItem() {
    if (!tutorialItem) {
        if (!prefTutItem) {
            Platform::Debug::LogError("ObjectTypeBarController: no item tutorial template");
            return;
        }
        // Made once and kept for later calls. It is placed under the bar's parent, so it sits
        // beside the bar and not inside it.
        tutorialItem = Platform::Instantiate(prefTutItem, transform().parent());
    }
    if (!tutorialItem) return;
    tutorialItem->SetActive(true);
    if (initTutorial) initTutorial(tutorialItem);
    else Platform::Debug::Log("ObjectTypeBarController: no tutorial hook; the item tutorial is only shown");
}

}  // namespace Plumvale
