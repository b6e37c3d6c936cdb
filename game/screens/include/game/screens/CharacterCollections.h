#pragma once
// The second, older view of the monster collection: a panel with a grid of room cells, the room
// counter and the coin balance, and a stage on which the chosen room's base monster and up to
// eight of its looks dance in front of a theme chosen by the room's position; taps speed the
// dance up. No code of the game opens it: a scene holds it and it runs from its own hooks.
//
// The grid tells the stage which room was chosen through the shared variable
// VariablesAddressBook::chooseCharacterCollectionVariable.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/BaseBox.h"
#include "game/common/ProcessBar.h"
#include "game/data/VariablesAddressBook.h"
#include "game/screens/CollectionRooms.h"
#include "game/screens/HomeUIController.h"
#include "platform/assets/Listeners.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Routine.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class PanelCharacterCollections;

// The grid of room cells: a pooled list box whose views are room cells, with native-ad tiles
// placed among them once before the first frame.
class PanelListCharacter : public VexaEngine::UI::BaseBox<CharacterCollectionItem, CharacterCollectionData> {
public:
    using Room = std::shared_ptr<CharacterCollectionData>;
    static constexpr double kFirstChoiceDelaySeconds = 0.1;  // real time

    Platform::Template nativeAd;  // editor: a tile carrying a native ad view
    int characterCount = 0;       // rooms given last
    Platform::Ref<PanelCharacterCollections> panel;  // editor

    PanelListCharacter() = default;
    PanelListCharacter(const PanelListCharacter&) = default;

    void Start() override;

    // Views that already exist get UpdateView as their choose event and their position; then
    // the rooms are shown. Views made during the filling get the event as they are filled.
    void SetData(std::vector<Room> rooms);
    void setDataItem(const Room& record, CharacterCollectionItem& view) override;
    // Shows the theme of the stored room and, 100 ms of real time later, chooses it. A stored
    // index outside this list (the party screen's list also counts native-ad rooms) chooses the
    // first room.
    void ShowRoomSelected();
    void ShowChooseFirstCharacter(Platform::Ref<CharacterCollectionItem> view, Room room);
    // The delayed half of the first selection: the view's choose event, which leaves the theme
    // (and its playlist) alone when it is still the one the first half showed.
    void ChooseFirstCharacter(Platform::Ref<CharacterCollectionItem> view, Room room);
    // The choose event: this view alone looks selected, the panel remembers it, the room's theme
    // shows and the stage hears of the room.
    void UpdateView(Room room, Platform::Ref<CharacterCollectionItem> view);
    // One more native tile when the last child of the container is not one.
    void CheckLastItem();

private:
    void HandChooseEvent(CharacterCollectionItem& view);
    Platform::Routine PlaceNativeTiles();
    Platform::Ref<Platform::GameObject> MakeTile();
    std::vector<Platform::Ref<Platform::GameObject>> tiles_;
    // The room and theme the first selection showed, until its choice is made or a tap comes.
    int firstChoiceRoom_ = -1;
    int firstChoiceTheme_ = -1;
    bool choosingFirst_ = false;
};

class PanelCharacterCollections : public Platform::Behaviour {
public:
    // The first panel made registers itself; a later one destroys its own object. Empty once the
    // registered panel is gone.
    static Platform::Ref<PanelCharacterCollections> Instance();

    Platform::Ref<Platform::Text> textCount;
    Platform::Ref<PanelListCharacter> panelListCharacter;
    Platform::Ref<Platform::Text> textCoin;
    Platform::Ref<Platform::Image> themeBG;
    Platform::Ref<Platform::SkeletonGraphic> decorAnim;
    std::shared_ptr<ClaimCoinCollectionEvent> onUpdateClaimCoin;
    std::shared_ptr<ChooseCharacterCollectionVariable> chooseCharacterCollectionVariable;
    PanelListCharacter::Room currentChooseData;
    Platform::Ref<CharacterCollectionItem> currentChooseIndex;
    std::array<std::string, 6> partyMusics{"party_sound_1", "party_sound_2", "party_sound_3",
                                           "party_sound_4", "party_sound_5", "party_sound_6"};
    std::vector<Platform::Ref<Platform::Image>> shadows;
    int themeSelect = 0;
    Platform::Template TutTapParty;
    Platform::Ref<Platform::Transform> TutHolder;

    PanelCharacterCollections() = default;
    PanelCharacterCollections(const PanelCharacterCollections&) = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The rooms of the collection, in stored order, to the grid; the counter when there are any.
    void ShowListCharacter();
    void CountNumberCharacter();
    // Looks over all rooms, and the most there can be: roster size times GameConfig::maxSlotInroom
    // (144 without a roster).
    static int CalculateTotalCharacterTransform();
    static int MaxCharacterTransform();
    // The theme and playlist of a room position: positions beyond the lists wrap around them.
    void ShowTheme(int roomIndex);

    // Offered for binding in the scene.
    void Close();
    void SetDecoAnimationSpeed(float v);
    static float GetValue(float v, float min, float max) { return (v - 1.f) * (max - min) + min; }

private:
    Platform::ListenerId claimListener_ = 0;
};

// The stage: the main slot and the look slots dance at a speed that taps raise.
class PanelSlotCharacterCollectionTransform : public Platform::Behaviour {
public:
    static constexpr std::size_t kEffectPlaces = 9;  // 0: the main slot; 1 to 8: look slots
    static constexpr float kDecayPerFrame = 0.005f;
    static constexpr float kCheckPointScale = 395.f;

    Platform::Ref<SlotItemCharacterCollection> slotMainCharacter;
    std::vector<Platform::Ref<SlotItemCharacterCollection>> listSlotTransform;
    std::array<Platform::Ref<Platform::ParticleSystem>, kEffectPlaces> VFXSlots{};
    int slotActive = 0;
    Platform::Ref<ProcessBar> processBar;  // may be absent
    float currentTimescale = 1.f;
    float defaultTimescale = 1.f;
    float maxTimescale = 2.f;
    float step = 0.1f;
    float timeDelay = 0.5f;
    double timer = 0.0;
    bool up = false;
    Platform::Ref<Platform::ParticleSystem> VFXTap;
    Platform::Ref<Platform::Camera> mainCamera;  // touch points to world; screen pixels without one
    std::shared_ptr<ChooseCharacterCollectionVariable> chooseCharacterCollectionVariable;

    PanelSlotCharacterCollectionTransform() = default;
    PanelSlotCharacterCollectionTransform(const PanelSlotCharacterCollectionTransform&) = default;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnUpdateSlot(float v);
    void OnUpdateChooseCharacter(const ChooseCharacterCollection& choice);
    static float GetValue(float v, float min, float max) { return (v - 1.f) * (max - min) + min; }

private:
    Platform::Ref<Platform::ParticleSystem> SpawnEffect(const std::string& path, const SlotItemCharacterCollection& slot) const;
    Platform::ListenerId chooseListener_ = 0;
};

}  // namespace Plumvale
