#pragma once
// The home screen's monster. Before any level was started it changes its body, hat, eyes, mouth
// and decoration at independent random rhythms, picking from the skeleton's part skins; after
// that it shows the chosen monster's default look playing a random home animation.
//
// A part whose candidate list is empty keeps its current skin: the random cycle never picks from
// an empty list.

#include <string>
#include <vector>

#include "game/data/CharacterItemUI.h"
#include "game/data/SkeletonAddressable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"

namespace Plumvale {

class CharacterSkinDecor : public Platform::Behaviour {
public:
    static constexpr const char* kSkinName = "character-base";

    // Editor references.
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;
    Platform::Ref<Scripts::Helper::SkeletonAddressable> skeletonAddressable;
    std::vector<std::string> animsHome;

    // State.
    Platform::Skin characterSkin;
    std::string bodySkin, headSkin, eyesSkin, mouthSkin, accSkin;
    std::vector<std::string> listBody, listHead, listEyes, listMouth, listAcc;

    CharacterSkinDecor() = default;
    CharacterSkinDecor(const CharacterSkinDecor&) = default;

    // Before the first level start: loads the skeleton data and sorts its part skins.
    void Awake() override;
    // The chosen monster when a level was started and the stored id is in the roster; else the
    // random cycle.
    void Start() override;
    void OnDestroy() override;

    // Puts on the entry's whole-monster skin and resets the slots.
    void SetSkinAndroid(const CharacterItemUIConfig& entry);
    // Take the candidate at `index` of the part's list and rebuild; an index outside the list
    // logs one error line and changes nothing.
    void SetBodySkin(int index);
    void SetHeadSkin(int index);
    void SetEyesSkin(int index);
    void SetMouthSkin(int index);
    void SetAccSkin(int index);

    // The period each part's timer drew (seconds); 0 until the random cycle starts.
    float bodyPeriod() const { return periods_[0]; }
    float headPeriod() const { return periods_[1]; }
    float eyesPeriod() const { return periods_[2]; }
    float mouthPeriod() const { return periods_[3]; }
    float accPeriod() const { return periods_[4]; }

private:
    using Setter = void (CharacterSkinDecor::*)(int);

    void LoadCandidates();
    void ShowChosenMonster(const CharacterItemUIConfig& entry);
    void StartRandomCycle();
    Platform::Routine RepeatPick(float period, const std::vector<std::string>* list, Setter setter);
    void SetPart(std::string& part, const std::vector<std::string>& list, int index, const char* setter);
    void RebuildSkin();

    bool candidatesLoaded_ = false;
    float periods_[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
};

}  // namespace Plumvale
