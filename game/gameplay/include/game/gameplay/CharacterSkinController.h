#pragma once
// The monster of the gameplay scene: one skeleton UI graphic whose look is composed from six body
// part skins, added in the order body, hat, eyes, mouth, accessories, head, so that where two
// parts fill the same slot the head covers the others. It puts the chosen monster on stage,
// swaps one part at a time (with a burst at the part's height), plays the idle, wing, dance and
// eat animations and the fill flicker, and at the win hands the composed skin over and records
// the finished look. A scene singleton.
//
// Every part change also writes the part's skin name into the gameplay controller's mirror
// (`gameplayMirror`), which the win step reads back to build the collection entry.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/Singleton.h"
#include "game/data/CharacterItemUI.h"
#include "game/data/Enums.h"
#include "game/data/FoodItems.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

// The skin name each body part shows now, as the gameplay controller keeps them. Shared between
// the controller that shows them and this component, which writes them.
struct PartSkinMirror {
    std::string BodySkin;
    std::string HeadAccSkin;  // the hat
    std::string EyesSkin;
    std::string MouthSkin;
    std::string AccSkin;
    std::string HeadOnlySkin;  // the head itself
};

// One finished look as the collection stores it (the hat goes to `headSkinId`), with its
// collection gift still to claim.
struct FinishedLook {
    std::string bodySkinId;
    std::string eyeSkinId;
    std::string mouthSkinId;
    std::string headSkinId;
    std::string accSkinId;
    std::string headOnlySkinId;
    bool canClaimData = true;
};

class CharacterSkinController : public VexaEngine::Core::Singleton<CharacterSkinController> {
public:
    static constexpr const char* kFillPhase = "_FillPhase";
    static constexpr const char* kComposedSkinName = "character-base";
    static constexpr float kBurstHeightHigh = 600.f;  // head, hat, eyes, mouth
    static constexpr float kBurstHeightLow = 300.f;   // accessories
    static constexpr double kEmojiDelaySeconds = 0.75;

    // --- editor references and values ------------------------------------------------------------
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;
    std::string idleAnimation;  // track 0
    std::string wingAnimation;  // track 1
    std::vector<std::string> eatAnimations;
    std::vector<std::string> danceAnimations;
    std::vector<std::string> winAnimations;  // read by the end screen
    std::vector<std::string> characterSkins;  // given at random to the end screen's dancers
    // A rect transform with a particle system among its children.
    Platform::Ref<Platform::GameObject> transformFX;
    std::vector<Platform::Ref<Platform::ParticleSystem>> VFXEat;
    Platform::Ref<Platform::ParticleSystem> emoji;
    std::vector<std::string> emojiMats;  // material paths; this runtime draws no particles
    Platform::Ref<Platform::Transform> eatingPos;
    float tranformDuration = 0.5f;

    // Skin lists by part; a food item's skinIndex is a position in its part's list.
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> headSkinsSO;
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> accHeadSkinsSO;
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> eyesSkinsSO;
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> mouthSkinsSO;
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> accSkinsSO;
    std::shared_ptr<const Scripts::Core::SO_CharacterPart> bodySkinsSO;

    // The gameplay controller's six part mirrors; a fresh record until the scene shares its own.
    std::shared_ptr<PartSkinMirror> gameplayMirror = std::make_shared<PartSkinMirror>();
    // Appends a finished look to the collection room `room` (the base monster id as decimal text)
    // and saves the collection: GameManager.AddNewCharacter then SaveMainData.
    std::function<void(const std::string& room, const FinishedLook& look)> addToCollection;

    // --- run-time state --------------------------------------------------------------------------
    Platform::Skin characterSkin{kComposedSkinName};  // renewed at every part change
    int bodyStartGame = 0;                            // base monster id: the collection room key
    std::string headOnlySkin;
    std::string headAccSkin;
    std::string eyesSkin;
    std::string mouthSkin;
    std::string accSkin;
    std::string bodySkin;

    CharacterSkinController() = default;
    CharacterSkinController(const CharacterSkinController&) = default;

    // Reads the authored values (animation names and lists, `tranformDuration`, the six part skin
    // lists). A file of the wrong shape logs one error line and changes nothing.
    void ReadEditorValues(const nlohmann::json& data);

    // Puts the monster of base id `id` on stage with its default parts; the accessory stays as it
    // is (empty in a fresh level).
    void SetSkinStartGame(int id, const SkinData& data);

    // Part changes by skin index: burst (not for the body), new part skin, its mirror, recompose.
    // An index outside the part's list logs one error line and changes nothing.
    void SetHeadOnlySkin(int index);
    void SetHeadSkin(int index);  // the hat
    void SetEyesSkin(int index);
    void SetMouthSkin(int index);
    void SetAccSkin(int index);
    void SetBodySkin(int index);

    // The part's current skin name; empty for a value outside the six.
    std::string GetPartID(BodyPart part) const;
    // Entry `index` of the part's skin list; empty for a value outside the six or an index outside
    // the list (the latter with an error line).
    std::string GetPartName(BodyPart part, int index) const;

    std::vector<std::string> headSkins() const;
    std::vector<std::string> accHeadSkins() const;
    std::vector<std::string> eyesSkins() const;
    std::vector<std::string> mouthSkins() const;
    std::vector<std::string> accSkins() const;
    std::vector<std::string> bodySkins() const;
    Platform::Ref<Platform::Transform> EatingPos() const { return eatingPos; }

    void EnableSkin(bool enabled);
    void SetFillColor(float phase);

    // Recomposes `characterSkin` from the part fields and puts it on the graphic in its setup
    // pose. Empty names and names the skeleton lacks are skipped without a message.
    void UpdateCharacterSkin();
    // The same composition from the gameplay mirrors, put on the skeleton graphic of this
    // component's own object.
    void UpdateCharacterSkin2();

    // The one animation starter. Without a graphic: nothing, null. When `track` already plays
    // `name`, its entry comes back untouched and `callback` does not run; otherwise `callback`
    // runs first, then the animation starts.
    static std::shared_ptr<Platform::TrackEntry> PlayAnimation(const Platform::Ref<Platform::SkeletonGraphic>& graphic,
                                                               const std::string& name, int track, bool loop,
                                                               const std::function<void()>& callback = {});
    void PlayAnimIdle();
    // A random dance, looping, for its own length; then idle. A new dance replaces a running one.
    void PlayDanceAnim();
    void PlayEatAnim();
    void PlaySpecialWinAnimation();
    // One random eat effect.
    void OnPlayVFX();
    // "_FillPhase" runs from 0 to 1 over `tranformDuration`; then an eat effect and back to 0.
    void Flicker();
    // The emoji effect, after 0.75 s of real time.
    void ShowEmoji();

    // Win step: stops the dance (its animation keeps looping), hands `skin` the composition and
    // adds the finished look to the collection room of `bodyStartGame` (AddFinishedLook).
    void PlayWinAnim(Platform::Skin& skin);
    // Adds the look the monster shows now to the collection room of `bodyStartGame`, once per
    // level: the win stores it as soon as the level is counted, and the later win step then
    // adds nothing. A new `SetSkinStartGame` starts a new level.
    void AddFinishedLook();

    // The running dance routine; empty when idle.
    Platform::RoutineHandle cor_Dance() const { return run_.dance; }

private:
    // Run-time handles are not copied with the component: a copy's dance is its own.
    struct RunState {
        Platform::RoutineHandle dance;
        bool lookAdded = false;  // the finished look of this level is in the collection
        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };

    void ChangePart(BodyPart part, int index);
    void PlayBurst(float height);
    Platform::Skin Compose(const Platform::SkeletonData* data, const std::vector<const std::string*>& parts) const;
    const Scripts::Core::SO_CharacterPart* PartList(BodyPart part) const;
    std::string* PartField(BodyPart part);
    const std::string* PartField(BodyPart part) const;
    void SetMirror(BodyPart part, const std::string& name);
    Platform::Routine DanceRoutine(std::string dance, float length);
    Platform::Routine EmojiRoutine();

    RunState run_;
};

}  // namespace Plumvale
