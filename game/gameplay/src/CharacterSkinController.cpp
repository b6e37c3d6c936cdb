/*
 * Dresses a skeleton from named skin parts and plays its animations. A start call or a part change
 * stores part names in fields, copies them to the optional gameplayMirror, and then composes one
 * skin from the fields and sets it on the skeleton. A second path composes from the mirror
 * instead, for the graphic on this controller's own object. Looping, eating and dancing share
 * track 0, with the wing on track 1, and a dance goes back to idle through a coroutine kept in
 * run_. Winning hands out the composed skin and passes the mirrored names to the collection once
 * per start.
 */
#include "game/gameplay/CharacterSkinController.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

namespace Plumvale {

namespace {

constexpr const char* kTag = "CharacterSkinController: ";

// An absent key leaves the field as it is, so a file may hold only the values it changes. A value
// of the wrong type throws, which ReadEditorValues turns into a refusal of the whole file.
template <class V>
void ReadKey(const nlohmann::json& j, const char* key, V& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<V, float>) {
        // The JSON library would convert a boolean to a float (true becomes 1), so the type is
        // checked by hand.
        if (!it->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    }
    field = it->template get<V>();
}

// Tells an absent key, which keeps the current list, from an explicit null, which removes it. A
// value goes into a new object, so whoever shares the old list sees no change.
void ReadPart(const nlohmann::json& j, const char* key, std::shared_ptr<const Scripts::Core::SO_CharacterPart>& field) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_null()) {
        field = nullptr;
        return;
    }
    Scripts::Core::SO_CharacterPart part;
    from_json(*it, part);
    field = std::make_shared<const Scripts::Core::SO_CharacterPart>(std::move(part));
}

// Returns a copy, empty when the asset is not set, so a caller can change the result without
// touching the shared list.
std::vector<std::string> ListOf(const std::shared_ptr<const Scripts::Core::SO_CharacterPart>& asset) {
    return asset ? asset->charPart : std::vector<std::string>{};
}

// The list must not be empty, which the callers check first. The upper bound is exclusive: three
// entries give index 0, 1 or 2. The result refers into the list and lives no longer than it does.
const std::string& RandomEntry(const std::vector<std::string>& list) {
    return list[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

void CharacterSkinController::ReadEditorValues(const nlohmann::json& data) {
    // Read into a copy so that a bad file leaves every field as it was.
    struct Values {
        std::string idle, wing;
        std::vector<std::string> eat, dance, win, skins;
        float duration = 0.f;
        // The initialiser below fills these members by position. Several neighbours have the same
        // type, so a swapped pair would still compile and put values in the wrong fields.
        std::shared_ptr<const Scripts::Core::SO_CharacterPart> head, hat, eyes, mouth, acc, body;
    } v{idleAnimation,  wingAnimation, eatAnimations, danceAnimations, winAnimations, characterSkins,
        tranformDuration, headSkinsSO,  accHeadSkinsSO, eyesSkinsSO,   mouthSkinsSO,  accSkinsSO,
        bodySkinsSO};
    try {
        if (!data.is_object()) throw std::invalid_argument("the editor values are not an object");
        ReadKey(data, "idleAnimation", v.idle);
        ReadKey(data, "wingAnimation", v.wing);
        ReadKey(data, "eatAnimations", v.eat);
        ReadKey(data, "danceAnimations", v.dance);
        ReadKey(data, "winAnimations", v.win);
        ReadKey(data, "characterSkins", v.skins);
        ReadKey(data, "tranformDuration", v.duration);
        ReadPart(data, "headSkinsSO", v.head);
        ReadPart(data, "accHeadSkinsSO", v.hat);
        ReadPart(data, "eyesSkinsSO", v.eyes);
        ReadPart(data, "mouthSkinsSO", v.mouth);
        ReadPart(data, "accSkinsSO", v.acc);
        ReadPart(data, "bodySkinsSO", v.body);
    } catch (const std::exception& e) {
        Platform::Debug::LogError(std::string(kTag) + "editor values refused: " + e.what());
        return;
    }
    // Reached only when every key was read without an exception, so the fields change together or
    // not at all.
    idleAnimation = std::move(v.idle);
    wingAnimation = std::move(v.wing);
    eatAnimations = std::move(v.eat);
    danceAnimations = std::move(v.dance);
    winAnimations = std::move(v.win);
    characterSkins = std::move(v.skins);
    tranformDuration = v.duration;
    headSkinsSO = std::move(v.head);
    accHeadSkinsSO = std::move(v.hat);
    eyesSkinsSO = std::move(v.eyes);
    mouthSkinsSO = std::move(v.mouth);
    accSkinsSO = std::move(v.acc);
    bodySkinsSO = std::move(v.body);
}

// --- level start and part changes ---------------------------------------------------------------

void CharacterSkinController::SetSkinStartGame(int id, const SkinData& data) {
    EnableSkin(true);
    PlayAnimation(skeletonGraphic, idleAnimation, 0, true);
    PlayAnimation(skeletonGraphic, wingAnimation, 1, true);

    // Kept until the win, where it becomes the key of the finished look.
    bodyStartGame = id;
    // Lets AddFinishedLook run once more for this start.
    run_.lookAdded = false;
    headOnlySkin = data.Head;
    headAccSkin = data.AccHead;
    eyesSkin = data.Eye;
    mouthSkin = data.Mouth;
    bodySkin = data.Body;
    // Copies the fields just set into the mirror, since UpdateCharacterSkin2 and AddFinishedLook
    // read the names from there and not from the fields.
    for (BodyPart part : {BodyPart::Body, BodyPart::Eyes, BodyPart::Mouth, BodyPart::HeadOnly, BodyPart::Head}) {
        SetMirror(part, *PartField(part));
    }

    // A Flicker cut short could have left the fill phase above 0.
    SetFillColor(0.f);
    // Comes after the fields are set, because the skin is composed from them.
    UpdateCharacterSkin();
}

void CharacterSkinController::SetHeadOnlySkin(int index) { ChangePart(BodyPart::HeadOnly, index); }
void CharacterSkinController::SetHeadSkin(int index) { ChangePart(BodyPart::Head, index); }
void CharacterSkinController::SetEyesSkin(int index) { ChangePart(BodyPart::Eyes, index); }
void CharacterSkinController::SetMouthSkin(int index) { ChangePart(BodyPart::Mouth, index); }
void CharacterSkinController::SetAccSkin(int index) { ChangePart(BodyPart::Accessories, index); }
void CharacterSkinController::SetBodySkin(int index) { ChangePart(BodyPart::Body, index); }

// Shared path of the setters above. The index is checked before anything changes, so a part
// without a list or an index outside it leaves the look, the mirror and the effect alone. With
// five entries, 0 to 4 pass, while -1 and 5 only log an error.
void CharacterSkinController::ChangePart(BodyPart part, int index) {
    const auto* list = PartList(part);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->charPart.size()) {
        Platform::Debug::LogError(std::string(kTag) + "no " + ToString(part) + " skin at index " + std::to_string(index));
        return;
    }
    switch (part) {
        case BodyPart::HeadOnly:
        case BodyPart::Head:
        case BodyPart::Eyes:
        case BodyPart::Mouth: PlayBurst(kBurstHeightHigh); break;
        case BodyPart::Accessories: PlayBurst(kBurstHeightLow); break;
        case BodyPart::Body: break;
    }
    // PartField cannot be null here: PartList returned a list, so the part is one of the six known
    // values, and both switches cover the same six.
    const std::string& name = list->charPart[static_cast<std::size_t>(index)];
    *PartField(part) = name;
    SetMirror(part, name);
    UpdateCharacterSkin();
}

// The effect object is switched on and moved before its particles start, so that the burst comes
// out at the requested height.
void CharacterSkinController::PlayBurst(float height) {
    if (!transformFX) return;
    transformFX->SetActive(true);
    transformFX->transform().SetAnchoredPosition({0.f, height});
    if (auto particles = transformFX->GetComponentInChildren<Platform::ParticleSystem>()) particles->Play();
}

std::string CharacterSkinController::GetPartID(BodyPart part) const {
    const std::string* field = PartField(part);
    return field ? *field : std::string();
}

// Gives an empty string both for a part without a list, silently, and for a bad index, with an
// error line. GetPartID differs in that it returns the name now worn.
std::string CharacterSkinController::GetPartName(BodyPart part, int index) const {
    const auto* list = PartList(part);
    if (!list) return {};
    if (index < 0 || static_cast<std::size_t>(index) >= list->charPart.size()) {
        Platform::Debug::LogError(std::string(kTag) + "no " + ToString(part) + " skin at index " + std::to_string(index));
        return {};
    }
    return list->charPart[static_cast<std::size_t>(index)];
}

std::vector<std::string> CharacterSkinController::headSkins() const { return ListOf(headSkinsSO); }
std::vector<std::string> CharacterSkinController::accHeadSkins() const { return ListOf(accHeadSkinsSO); }
std::vector<std::string> CharacterSkinController::eyesSkins() const { return ListOf(eyesSkinsSO); }
std::vector<std::string> CharacterSkinController::mouthSkins() const { return ListOf(mouthSkinsSO); }
std::vector<std::string> CharacterSkinController::accSkins() const { return ListOf(accSkinsSO); }
std::vector<std::string> CharacterSkinController::bodySkins() const { return ListOf(bodySkinsSO); }

// BodyPart::Head stands for the accHeadSkinsSO list, and BodyPart::HeadOnly for headSkinsSO.
// PartField and SetMirror must keep the same pairing, or a name from one list would end up in the
// other part's field.
const Scripts::Core::SO_CharacterPart* CharacterSkinController::PartList(BodyPart part) const {
    switch (part) {
        case BodyPart::HeadOnly: return headSkinsSO.get();
        case BodyPart::Head: return accHeadSkinsSO.get();
        case BodyPart::Eyes: return eyesSkinsSO.get();
        case BodyPart::Mouth: return mouthSkinsSO.get();
        case BodyPart::Accessories: return accSkinsSO.get();
        case BodyPart::Body: return bodySkinsSO.get();
    }
    return nullptr;
}

std::string* CharacterSkinController::PartField(BodyPart part) {
    // Removing const is allowed because this overload runs on a non-const object. It keeps the
    // mapping in a single switch.
    return const_cast<std::string*>(std::as_const(*this).PartField(part));
}

const std::string* CharacterSkinController::PartField(BodyPart part) const {
    switch (part) {
        case BodyPart::HeadOnly: return &headOnlySkin;
        case BodyPart::Head: return &headAccSkin;
        case BodyPart::Eyes: return &eyesSkin;
        case BodyPart::Mouth: return &mouthSkin;
        case BodyPart::Accessories: return &accSkin;
        case BodyPart::Body: return &bodySkin;
    }
    return nullptr;
}

// Changes one name and leaves the other five. Without a mirror only the controller's own fields
// hold the look.
void CharacterSkinController::SetMirror(BodyPart part, const std::string& name) {
    if (!gameplayMirror) return;
    PartSkinMirror& m = *gameplayMirror;
    switch (part) {
        case BodyPart::HeadOnly: m.HeadOnlySkin = name; break;
        case BodyPart::Head: m.HeadAccSkin = name; break;
        case BodyPart::Eyes: m.EyesSkin = name; break;
        case BodyPart::Mouth: m.MouthSkin = name; break;
        case BodyPart::Accessories: m.AccSkin = name; break;
        case BodyPart::Body: m.BodySkin = name; break;
    }
}

// --- composition --------------------------------------------------------------------------------

Platform::Skin CharacterSkinController::Compose(const Platform::SkeletonData* data,
                                                const std::vector<const std::string*>& parts) const {
    // Without skeleton data the result is an empty skin that still carries the composed name.
    Platform::Skin composed(kComposedSkinName);
    if (!data) return composed;
    for (const std::string* name : parts) {
        // Probed rather than composed by the data, which would log each miss: an unknown part
        // simply does not show.
        if (name->empty()) continue;
        if (const Platform::Skin* part = data->FindSkin(*name)) composed.AddSkin(*part);
    }
    return composed;
}

void CharacterSkinController::UpdateCharacterSkin() {
    const Platform::SkeletonData* data = skeletonGraphic ? skeletonGraphic->skeletonData.get() : nullptr;
    // Assigned before the data check, so without skeleton data characterSkin becomes empty rather
    // than keeping the previous look.
    characterSkin = Compose(data, {&bodySkin, &headAccSkin, &eyesSkin, &mouthSkin, &accSkin, &headOnlySkin});
    if (!data) return;
    Platform::Skeleton& skeleton = skeletonGraphic->skeleton();
    skeleton.SetSkin(characterSkin);
    // The reset follows the skin change so that the slots take their attachments from the new
    // skin.
    skeleton.SetToSetupPose();
}

void CharacterSkinController::UpdateCharacterSkin2() {
    // Works on the graphic attached to this object, not on the skeletonGraphic field that the rest
    // of the class uses.
    const auto own = GetComponent<Platform::SkeletonGraphic>();
    if (!own) {
        Platform::Debug::LogError(std::string(kTag) + "no skeleton graphic on " + name());
        return;
    }
    const PartSkinMirror m = gameplayMirror ? *gameplayMirror : PartSkinMirror{};
    // Overwrites the same characterSkin that UpdateCharacterSkin fills, so PlayWinAnim hands out
    // whichever was composed last.
    characterSkin = Compose(own->skeletonData.get(),
                            {&m.BodySkin, &m.HeadAccSkin, &m.EyesSkin, &m.MouthSkin, &m.AccSkin, &m.HeadOnlySkin});
    if (!own->skeletonData) return;
    Platform::Skeleton& skeleton = own->skeleton();
    skeleton.SetSkin(characterSkin);
    // Resets only the slots, so the bones stay where the running animation has put them.
    skeleton.SetSlotsToSetupPose();
}

void CharacterSkinController::EnableSkin(bool enabled) {
    if (skeletonGraphic) skeletonGraphic->SetEnabled(enabled);
}

void CharacterSkinController::SetFillColor(float phase) {
    if (skeletonGraphic) skeletonGraphic->SetMaterialFloat(kFillPhase, phase);
}

// --- animations ---------------------------------------------------------------------------------

std::shared_ptr<Platform::TrackEntry> CharacterSkinController::PlayAnimation(
    const Platform::Ref<Platform::SkeletonGraphic>& graphic, const std::string& name, int track, bool loop,
    const std::function<void()>& callback) {
    if (!graphic) return nullptr;
    Platform::AnimationState& state = graphic->animationState();
    // A track that already has this animation is not restarted: its entry is returned, the
    // callback does not run and `loop` is ignored. Asking for idle during idle therefore causes no
    // jump.
    if (auto current = state.GetCurrent(track); current && current->animationName() == name) return current;
    // Runs only when the animation really changes, and before the change is made.
    if (callback) callback();
    return state.SetAnimation(track, name, loop);
}

void CharacterSkinController::PlayAnimIdle() { PlayAnimation(skeletonGraphic, idleAnimation, 0, true); }

void CharacterSkinController::PlayDanceAnim() {
    if (danceAnimations.empty()) {
        Platform::Debug::LogError(std::string(kTag) + "no dance animations");
        return;
    }
    const std::string dance = RandomEntry(danceAnimations);
    // Stays 0 when the animation is not found, and the routine then waits for no time before it
    // asks for idle again.
    float length = 0.f;
    if (skeletonGraphic && skeletonGraphic->skeletonData) {
        if (const auto* animation = skeletonGraphic->skeletonData->FindAnimation(dance)) length = animation->duration;
    }
    // An older routine would otherwise cut the new dance short. If a 2 s dance is followed 0.5 s
    // later by another, the first one's return to idle would come 1.5 s into the second.
    StopCoroutine(run_.dance);
    run_.dance = StartCoroutine(DanceRoutine(dance, length));
}

// The name is taken by value because the coroutine outlives the call that started it. The dance
// loops, so it is the wait of one animation length, not the end of the track, that brings idle
// back.
Platform::Routine CharacterSkinController::DanceRoutine(std::string dance, float length) {
    if (auto entry = PlayAnimation(skeletonGraphic, dance, 0, true)) entry->SetTimeScale(1.f);
    co_await Platform::WaitForSeconds(length);
    PlayAnimation(skeletonGraphic, idleAnimation, 0, true);
    run_.dance = {};
}

void CharacterSkinController::PlayEatAnim() {
    if (eatAnimations.empty()) {
        Platform::Debug::LogError(std::string(kTag) + "no eat animations");
        return;
    }
    // Plays once at half speed, so a 1 s animation takes 2 s. The entry is null without a graphic,
    // hence the test.
    if (auto entry = PlayAnimation(skeletonGraphic, RandomEntry(eatAnimations), 0, false)) entry->SetTimeScale(0.5f);
}

void CharacterSkinController::PlaySpecialWinAnimation() {
    // The special animation is the second entry, so a list of one is refused as well as an empty
    // one.
    if (winAnimations.size() < 2) {
        Platform::Debug::LogError(std::string(kTag) + "no second win animation");
        return;
    }
    PlayAnimation(skeletonGraphic, winAnimations[1], 0, true);
}

void CharacterSkinController::OnPlayVFX() {
    if (VFXEat.empty()) return;
    const auto& effect = VFXEat[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(VFXEat.size())))];
    // An unset entry can be drawn, in which case no effect plays this time.
    if (effect) effect->Play();
}

// Raises the fill phase from 0 to 1 over tranformDuration, then plays a random effect and drops
// the phase back to 0 at once. The callbacks hold a reference and test it, since the controller
// may be destroyed while the tween runs.
void CharacterSkinController::Flicker() {
    const Platform::Ref<CharacterSkinController> self(this);
    Platform::Tweens::FloatValue([] { return 0.f; },
                                 [self](float phase) {
                                     if (self) self->SetFillColor(phase);
                                 },
                                 1.f, tranformDuration)
        .SetTarget(self)
        .OnComplete([self] {
            if (!self) return;
            self->OnPlayVFX();
            self->SetFillColor(0.f);
        });
}

void CharacterSkinController::ShowEmoji() { StartCoroutine(EmojiRoutine()); }

Platform::Routine CharacterSkinController::EmojiRoutine() {
    // Waits in real time, so a changed or paused game time scale does not delay the emoji. The
    // reference is tested after the wait because it may have gone meanwhile.
    co_await Platform::WaitForSecondsRealtime(kEmojiDelaySeconds);
    if (!emoji) co_return;
    // This runtime draws no particles, so the drawn material is not applied to a renderer.
    emoji->GetGameObject().SetActive(true);
    emoji->Play();
}

// --- win ----------------------------------------------------------------------------------------

void CharacterSkinController::PlayWinAnim(Platform::Skin& skin) {
    // The dance animation goes on looping; only its return to idle is dropped.
    StopCoroutine(run_.dance);
    run_.dance = {};
    // `skin` is an output: the caller's skin is replaced by a copy of the last composed look.
    skin = characterSkin;
    AddFinishedLook();
}

// Builds the look from the mirror's names, so without a mirror the look is passed on with empty
// part names.
void CharacterSkinController::AddFinishedLook() {
    if (run_.lookAdded) return;
    // Set before the collection is checked, so a missing collection is logged once per start and
    // not at each call.
    run_.lookAdded = true;
    const PartSkinMirror m = gameplayMirror ? *gameplayMirror : PartSkinMirror{};
    FinishedLook look;
    look.bodySkinId = m.BodySkin;
    look.eyeSkinId = m.EyesSkin;
    look.mouthSkinId = m.MouthSkin;
    // headSkinId takes the name of BodyPart::Head, while the HeadOnly name goes to headOnlySkinId.
    look.headSkinId = m.HeadAccSkin;
    look.accSkinId = m.AccSkin;
    look.headOnlySkinId = m.HeadOnlySkin;
    look.canClaimData = true;
    if (!addToCollection) {
        Platform::Debug::LogError(std::string(kTag) + "no collection to add the finished look of " +
                                  std::to_string(bodyStartGame) + " to");
        return;
    }
    // The key is the start id as text, for example "7" for id 7.
    addToCollection(std::to_string(bodyStartGame), look);
}

}  // namespace Plumvale
