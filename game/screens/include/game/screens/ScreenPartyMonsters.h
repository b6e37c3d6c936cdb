#pragma once
// The party screen: one room of the monster collection dancing. The room's base monster dances
// in the middle and every look recorded for the room dances around it as a clone; taps speed the
// dance up; a clone held past `timeDelay` can be dragged within the drag box, and where it is
// dropped is stored per room and clone; the strip at the bottom switches rooms.
//
// Made once from GameManager::prefScreenParty, it survives scene loads and is only hidden and
// shown again. Units: the screen is authored in screen pixels and its camera is the identity, so
// world units, the drag box and the touch points are screen pixels.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "game/common/ProcessBar.h"
#include "game/data/PartyThemeCollection.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/CollectionRooms.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/media/Particles.h"
#include "platform/ui/UI.h"

namespace Plumvale {

class CoinBar : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Text> txtCoin;

    CoinBar() = default;
    CoinBar(const CoinBar&) = default;

    void UpdateCoin();
    void OnEnable() override { UpdateCoin(); }
};

class BackGroundParty : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> ImgBackGround;
    Platform::Ref<Platform::Image> ImgTable;
    Platform::Ref<Platform::Transform> containSkelBG;
    Platform::Ref<Platform::GameObject> currentBackGround;
    PartyTheme currentThemeData;

    BackGroundParty() = default;
    BackGroundParty(const BackGroundParty&) = default;

    void ChangeBackGround(int themeId);
    void InitBackGround(int themeId) { ChangeBackGround(themeId); }
    void ChangeSpeedSkelBG(float /*speed*/) {}
};

class ScreenPartyMonsters;

class TapDanceInParty : public Platform::Behaviour {
public:
    static constexpr float kDecayPerFrame = 0.005f;
    static constexpr int kTapVibrateMs = 50;
    static constexpr float kCheckPointScale = 575.f;

    Platform::Ref<ProcessBar> processBar;
    float defaultTimescale = 1.f;
    float maxTimescale = 2.f;
    std::vector<float> step{0.025f, 0.025f, 0.025f};
    float timeDelay = 0.5f;
    float currentTimescale = 1.f;
    float timer = 0.f;
    bool up = false;
    Platform::Ref<ScreenPartyMonsters> screenParty;

    TapDanceInParty() = default;
    TapDanceInParty(const TapDanceInParty&) = default;

    void Initialized();
    void Start() override { Initialized(); }
    void Update() override;
};

class ScreenPartyMonsters : public VexaEngine::Core::Singleton<ScreenPartyMonsters> {
public:
    static constexpr const char* kHitLayer = "UI";
    static constexpr const char* kBackHomePlacement = "party_backhome";
    static constexpr float kRandomRadius = 100.f;
    static constexpr int kPickVibrateMs = 100;

    // Editor references (the template's).
    Platform::Ref<ScrollCharParty> scrollCharParty;
    Platform::Ref<BackGroundParty> BgParty;
    Platform::Template PrefSlotItem;
    Platform::Ref<Platform::Transform> MainSlot;
    Platform::Ref<Platform::Transform> CloneSlotActive;
    Platform::Ref<Platform::Transform> CloneSlotDeactive;
    Platform::Ref<Platform::ParticleSystem> VFXTap;
    Platform::Ref<Platform::Button> BtnHome;
    Platform::Ref<Platform::Button> BtnTheme;
    Platform::Ref<Platform::Button> BtnMusic;
    Platform::Ref<Platform::Camera> cameraParty;
    Platform::Vector2 boxSpawn;
    Platform::Vector2 offsetSpawn;
    float timeDelay = 0.3f;
    Platform::Ref<Platform::Transform> PopupContain;
    Platform::Template prefPopupTheme;
    Platform::Template prefPopupMusic;
    Platform::Ref<PanelClaimGiftCollection> panelClaim;
    Platform::Ref<CoinBar> coinBar;
    Platform::Ref<Tutorial> TutHold;
    Platform::Template TutTapParty;
    Platform::Ref<Platform::Transform> TutHolder;

    // The theme and music pickers: made from their templates under PopupContain on the first tap
    // and then shown and hidden through these hooks. Empty: the button logs one line.
    std::function<void(Platform::Ref<Platform::GameObject> picker)> showPicker;
    std::function<void(Platform::Ref<Platform::GameObject> picker)> hidePicker;

    std::vector<std::shared_ptr<CharacterCollectionData>> ListCharacterOwner;
    Platform::Ref<SlotItemCharacterCollection> mainChar;
    std::vector<Platform::Ref<SlotItemCharacterCollection>> listCloneCharActive;
    std::vector<Platform::Ref<SlotItemCharacterCollection>> listCloneCharDeactive;
    Platform::Ref<SlotItemCharacterCollection> currentSelect;
    int CurrentSibling = 0;
    float CurrentPosY = 0.f;
    float timer = 0.f;
    bool onHold = false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    Platform::Ref<Platform::GameObject> popupTheme;
    Platform::Ref<Platform::GameObject> popupMusic;

    ScreenPartyMonsters() = default;
    ScreenPartyMonsters(const ScreenPartyMonsters&) = default;

    // The screen in use, made from GameManager::prefScreenParty when there is none (one error
    // line and an empty Ref without a template).
    static Platform::Ref<ScreenPartyMonsters> FindOrCreate();
    // What both party buttons do: find or make the screen, then Show.
    static void Open();

    static int CurrentCharSelected();
    static int CurrentThemeSelected();
    static int CurrentMusicSelected();

    // The room cell shown as selected; empty once that cell is gone or going.
    Platform::Ref<CharacterCollectionItem> currentRoomSelected() const;
    void SetCurrentRoomSelected(Platform::Ref<CharacterCollectionItem> cell) { currentRoomSelected_ = cell; }

    void Show();
    void Hide();
    void Initialized();
    void GetListCharaterOwner();
    void CheckLastCharacter();
    void InitTheme();
    void InitMusic();
    void InitCharacter();
    void InitMainChar();
    void InitCloneChar();
    void RefreshItem(Platform::Ref<CharacterCollectionItem> cell);
    void OnShowGiftPanel();
    void ChangeValueOnTap(float speed);
    void RandomPosition(SlotItemCharacterCollection& slot, int i, const std::string& roomId);
    // The stored "x_y"; false when it does not read as two numbers.
    static bool ConvertPos(const std::string& text, Platform::Vector2& out);
    void SortList(std::vector<Platform::Ref<SlotItemCharacterCollection>>& list);
    void OnDetectCloneChar();
    // The press went to something drawn over the clones rather than to the clones' layer.
    bool PressCaughtAboveClones() const;
    void OnHoldCloneChar(Platform::Vector3 world);
    void OnClickCloneChar(Platform::Ref<SlotItemCharacterCollection> slot);
    void OnReleaseCloneChar(Platform::Ref<SlotItemCharacterCollection> slot);
    void OnClickBtnHome();
    void OnClickBtnTheme();
    void OnClickBtnMusic();
    void ShowTutTap();
    void OnTutDone();

    // Offered for binding in the template.
    void SetSibling(Platform::Ref<Platform::Transform> clone);
    Platform::Vector3 RandomPos() const;
    void DeactiveAllPopup();

    void Awake() override;
    void Update() override;

private:
    Platform::Ref<SlotItemCharacterCollection> SpawnChar(const Platform::Ref<Platform::Transform>& parent);
    void AddToList();
    Platform::Vector3 TouchWorld() const;
    void ShowPicker(Platform::Ref<Platform::GameObject>& picker, const Platform::Template& prefab, const char* what);

    Platform::Ref<CharacterCollectionItem> currentRoomSelected_;
    bool buttonsBound_ = false;
    Platform::Ref<Tutorial> tutTap_;
};

}  // namespace Plumvale
