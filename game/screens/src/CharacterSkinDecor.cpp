/*
 * Dresses the monster on the home screen. While GameData::FirstTimePlay() is false, Awake sorts
 * the skeleton's skins into five lists of parts and Start launches five endless coroutines, each
 * redrawing one part at its own pace. Once it is true, Start shows the chosen roster monster, and
 * falls back to random parts when the stored index is outside the roster. A random pick changes
 * one part name and then composes the whole skin again from all five, so the other parts stay as
 * they were.
 */
#include "game/screens/CharacterSkinDecor.h"

#include <string>
#include <utility>

#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "game/data/PlumvaleUtilities.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

// The first substring a skin's name contains decides its list; others are skipped.
constexpr const char* kBodyTag = "body_";
constexpr const char* kHatTag = "hat_";
constexpr const char* kEyeTag = "eye_";
constexpr const char* kMouthTag = "mouth_";
constexpr const char* kAccTag = "deco_than_";

// Matches anywhere in the name, not just at its start.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

void CharacterSkinDecor::Awake() {
    if (!GameData::FirstTimePlay()) LoadCandidates();
}

void CharacterSkinDecor::LoadCandidates() {
    if (candidatesLoaded_) return;
    // Set before the checks below, so a failed attempt is not repeated, and a second call cannot
    // add the same names to the lists twice.
    candidatesLoaded_ = true;
    if (!skeletonGraphic) {
        Platform::Debug::LogError("CharacterSkinDecor: no skeleton graphic; the home monster has no parts to show");
        return;
    }
    if (skeletonAddressable && skeletonAddressable->dataSkeleton.RuntimeKeyIsValid()) {
        // If the load gives nothing, the data already on the graphic is used.
        if (auto data = Scripts::Helper::PlumvaleUtilities::LoadAssets(skeletonAddressable->dataSkeleton)) {
            skeletonGraphic->skeletonData = std::move(data);
            skeletonGraphic->Initialize(false);
        }
    }
    if (!skeletonGraphic->skeletonData) {
        Platform::Debug::LogError("CharacterSkinDecor: no skeleton data; the home monster has no parts to show");
        return;
    }
    for (const auto& skin : skeletonGraphic->skeletonData->skins()) {
        const std::string& name = skin.name();
        // The order of the tests matters: a skin named "hat_body_1" would go to the body list,
        // since that tag is tried first.
        if (Contains(name, kBodyTag)) listBody.push_back(name);
        else if (Contains(name, kHatTag)) listHead.push_back(name);
        else if (Contains(name, kEyeTag)) listEyes.push_back(name);
        else if (Contains(name, kMouthTag)) listMouth.push_back(name);
        else if (Contains(name, kAccTag)) listAcc.push_back(name);
    }
}

void CharacterSkinDecor::Start() {
    if (!GameData::FirstTimePlay()) {
        StartRandomCycle();
        return;
    }
    const int id = GameData::GetIDCharacterSelected();
    const auto roster = GameManager::Instance()->CharacterItemUI;
    const int count = roster ? static_cast<int>(roster->characterItemUIConfig.size()) : 0;
    if (id >= 0 && id < count) {
        // Awake loads no candidates in this case, so the graphic must already have its skeleton
        // data.
        ShowChosenMonster(roster->characterItemUIConfig[static_cast<std::size_t>(id)]);
        return;
    }
    // Bad stored data: rather than a bare skeleton, show random parts as before the first level.
    Platform::Debug::LogWarning("CharacterSkinDecor: the chosen monster " + std::to_string(id) +
                                " is not in the roster; the home monster shows random parts");
    // Awake skipped this step because the flag was set. Without it the five lists would be empty
    // and the cycle would never change a part.
    LoadCandidates();
    StartRandomCycle();
}

void CharacterSkinDecor::OnDestroy() { StopAllCoroutines(); }

void CharacterSkinDecor::ShowChosenMonster(const CharacterItemUIConfig& entry) {
    if (!skeletonGraphic || !skeletonGraphic->skeletonData) {
        Platform::Debug::LogError("CharacterSkinDecor: no skeleton data; the chosen monster is not shown");
        return;
    }
    characterSkin = GameManager::SetSkinWithData(entry, skeletonGraphic);
    // With no home animations listed, the monster still gets its skin and keeps whatever animation
    // is playing.
    if (animsHome.empty()) return;
    const auto pick = static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(animsHome.size())));
    skeletonGraphic->animationState().SetAnimation(0, animsHome[pick], true);
}

// The periods are drawn once, so each part keeps a steady rhythm while the five drift apart. The
// coroutines hold pointers to this object's lists, and OnDestroy stops them before those lists go
// away.
void CharacterSkinDecor::StartRandomCycle() {
    periods_[0] = Platform::Random::Range(0.2f, 2.f);
    periods_[1] = Platform::Random::Range(0.1f, 2.f);
    periods_[2] = Platform::Random::Range(0.1f, 2.f);
    periods_[3] = Platform::Random::Range(0.1f, 2.f);
    periods_[4] = Platform::Random::Range(0.1f, 2.f);
    StartCoroutine(RepeatPick(periods_[0], &listBody, &CharacterSkinDecor::SetBodySkin));
    StartCoroutine(RepeatPick(periods_[1], &listHead, &CharacterSkinDecor::SetHeadSkin));
    StartCoroutine(RepeatPick(periods_[2], &listEyes, &CharacterSkinDecor::SetEyesSkin));
    StartCoroutine(RepeatPick(periods_[3], &listMouth, &CharacterSkinDecor::SetMouthSkin));
    StartCoroutine(RepeatPick(periods_[4], &listAcc, &CharacterSkinDecor::SetAccSkin));
}

// The first draw comes before the first wait, so a part with candidates appears as soon as its
// coroutine starts. The list is looked at again on every turn.
Platform::Routine CharacterSkinDecor::RepeatPick(float period, const std::vector<std::string>* list, Setter setter) {
    for (;;) {
        // An empty list has nothing to draw: the part keeps what it shows.
        if (!list->empty()) (this->*setter)(Platform::Random::Range(0, static_cast<int>(list->size())));
        co_await Platform::WaitForSeconds(period);
    }
}

void CharacterSkinDecor::SetBodySkin(int index) { SetPart(bodySkin, listBody, index, "SetBodySkin"); }
void CharacterSkinDecor::SetHeadSkin(int index) { SetPart(headSkin, listHead, index, "SetHeadSkin"); }
void CharacterSkinDecor::SetEyesSkin(int index) { SetPart(eyesSkin, listEyes, index, "SetEyesSkin"); }
void CharacterSkinDecor::SetMouthSkin(int index) { SetPart(mouthSkin, listMouth, index, "SetMouthSkin"); }
void CharacterSkinDecor::SetAccSkin(int index) { SetPart(accSkin, listAcc, index, "SetAccSkin"); }

// Shared by the five setters. An index outside the list is logged under the setter's name, and
// both the part and the skin stay unchanged.
void CharacterSkinDecor::SetPart(std::string& part, const std::vector<std::string>& list, int index, const char* setter) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Platform::Debug::LogError(std::string("CharacterSkinDecor.") + setter + ": no candidate " + std::to_string(index) +
                                  " among " + std::to_string(list.size()) + "; the part is unchanged");
        return;
    }
    part = list[static_cast<std::size_t>(index)];
    RebuildSkin();
}

void CharacterSkinDecor::RebuildSkin() {
    if (!skeletonGraphic || !skeletonGraphic->skeletonData) return;
    // Parts not drawn yet are passed as they stand, so the composition also runs while some names
    // are still empty.
    characterSkin = skeletonGraphic->skeletonData->ComposeSkin(kSkinName, {bodySkin, headSkin, eyesSkin, mouthSkin, accSkin});
    skeletonGraphic->skeleton().SetSkin(characterSkin);
    // Changing the skin alone can leave attachments of the old one in the slots; the setup pose
    // makes them take those of the new skin.
    skeletonGraphic->skeleton().SetSlotsToSetupPose();
}

// Shows one ready-made skin by name instead of composing parts. The slots are reset only if the
// skeleton accepted the name; the five part names stay untouched, so a later random pick would
// replace this skin.
void CharacterSkinDecor::SetSkinAndroid(const CharacterItemUIConfig& entry) {
    if (!skeletonGraphic || !skeletonGraphic->skeletonData) return;
    if (skeletonGraphic->skeleton().SetSkin(entry.skinName)) skeletonGraphic->skeleton().SetSlotsToSetupPose();
}

}  // namespace Plumvale
