#pragma once
// The monster select popup of the gameplay scene: a two-row scrolling grid of roster cells
// (a monster with its default look, a mystery box or a native ad). The player picks an unlocked
// monster, or unlocks one with coins or a rewarded video, and presses play, which puts the
// monster on stage and starts the level.
//
// The popup reaches the level flow and the step bar through MonsterSelectHooks: a hook that is set
// wins, else the scene's GameplayUIController or ObjectTypeBarController is called.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "framework/UIElement.h"
#include "game/data/CharacterItemUI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// What monster select and the monster offer ask of the rest of the scene: the level flow
// (put the monster on stage, start the level, the coin counter, the not-enough-coins label) and
// the step bar's first-play hint. Per engine, so a fresh engine starts with none set; an empty
// hook goes to the scene's controller.
struct MonsterSelectHooks {
    std::function<void(int baseId, const SkinData& data)> SetBodyStartGame;
    std::function<void(int id, const std::string& name)> OnGameStart;
    std::function<void(Platform::Vector3 worldPosition)> NotEnoughGold;
    std::function<void(int gold)> SetGoldText;
    std::function<void()> ActiveTutItem;

    static MonsterSelectHooks& Current();

    // Each runs its hook, else the controller's operation, else logs
    // "MonsterSelect: no <name> hook and no controller in the scene".
    static void CallSetBodyStartGame(int baseId, const SkinData& data);
    static void CallOnGameStart(int id, const std::string& name);
    static void CallNotEnoughGold(Platform::Vector3 worldPosition);
    static void CallSetGoldText(int gold);
    static void CallActiveTutItem();
};

// The roster entries of GameManager's roster asset; null (with one error line) when none is loaded.
const std::vector<CharacterItemUIConfig>* MonsterRoster();

// Whether the roster's locking rule lets the player pick this monster now: it is owned, or no
// level was ever started and it is not popup-only (unlock type exactly Popup).
bool IsMonsterUnlocked(const CharacterItemUIConfig& entry);

class PopupSelectCharacter;

// One cell of the grid. Cells are reused while the grid scrolls; a cell keeps the native ad view
// and the mystery box it made and hides whichever its current entry does not need.
class CharacterItemUI : public Platform::Behaviour, public Platform::IRecyclableScrollCell {
public:
    static constexpr const char* kComposedSkinName = "character-base";

    // --- editor references ---------------------------------------------------------------------
    Platform::Ref<Platform::Text> charName;
    Platform::Ref<Platform::Text> goldTxt;
    Platform::Ref<Platform::Text> adsTxt;  // never written
    Platform::Ref<Platform::Image> BG;
    Platform::Ref<Platform::GameObject> selectBtn;
    Platform::Ref<Platform::GameObject> buyBtn;
    Platform::Ref<Platform::GameObject> adsBtn;
    Platform::Ref<Platform::SkeletonGraphic> skeletonGraphic;
    Platform::Ref<Platform::GameObject> IconTick;
    Platform::Ref<Platform::GameObject> CharacterItemHolder;
    Platform::Template prefMysteryBox;

    // --- run-time state --------------------------------------------------------------------------
    int idChar = 0;  // roster position of the monster shown
    Platform::Ref<PopupSelectCharacter> selectCharacter;
    Platform::Ref<Platform::GameObject> nativeAds;   // the view this cell took from the pool
    Platform::Ref<Platform::GameObject> mysteryBox;  // made from prefMysteryBox on first need
    std::optional<CharacterItemUIConfig> data;
    Platform::Skin characterSkin{kComposedSkinName};
    std::string _charNameTracking;

    CharacterItemUI() = default;
    CharacterItemUI(const CharacterItemUI&) = default;

    void InitCell(const CharacterItemUIConfig& entry, Platform::Ref<PopupSelectCharacter> popup);
    // Shows the monster `entry` (its roster position is `entry.index`).
    void Init(const CharacterItemUIConfig& entry, Platform::Ref<PopupSelectCharacter> popup);
    // The select state: the select button when not chosen, the tick when chosen.
    void CheckSelected();
    // The lock state: the select state when unlocked, else the buy or video button, or a black
    // monster when neither applies.
    void CheckUnlock();
    // True while the cell shows a monster (not a mystery box or a native ad).
    bool ShowsMonster() const { return showsMonster_; }

    // Button operations, bound in the cell template.
    void OnSelect();
    void OnBuyClick();
    void OnShowRewardAdClick();

private:
    bool showsMonster_ = false;
};

// Data source of the grid: the shown roster entries, two rows, scrolled on opening to the column
// of the chosen monster.
class ScrollLoopCharacter : public Platform::Behaviour, public Platform::IRecyclableScrollDataSource {
public:
    Platform::Ref<Platform::RecyclableScrollList> list;                   // editor
    std::shared_ptr<const DataCharacterItemUI> dataCharacterItemUI;      // editor: the roster
    Platform::Ref<PopupSelectCharacter> popupSelectCharacter;            // editor

    int _dataLength = 0;
    int minPoint = 0;
    int maxPoint = 0;  // the last column
    std::vector<std::string> _contactList;  // one placeholder per cell; only its count matters
    std::vector<CharacterItemUIConfig> characterItemUIConfig;  // the entries shown, in order

    ScrollLoopCharacter() = default;
    ScrollLoopCharacter(const ScrollLoopCharacter&) = default;

    // Rebuilds the shown entries (native ones left out while native ads are switched off
    // remotely) and hands the list this source; the list lays out at its next LateUpdate.
    void InitData();
    int GetItemCount() override;
    void SetCell(Platform::IRecyclableScrollCell& cell, int index) override;
    // The content offset that shows the chosen monster's column (see the .cpp for the rule).
    float OpeningOffset(float columnWidth) const;
    // Run by the list once its layout is ready.
    void ApplyOpeningPosition();
};

class PopupSelectCharacter : public VexaEngine::Core::Singleton<PopupSelectCharacter> {
public:
    Platform::Ref<VexaEngine::UI::UIElement> content;           // editor
    Platform::Ref<ScrollLoopCharacter> scrollLoopChar;          // editor
    Platform::Ref<Platform::GameObject> characterItemTemplate;  // editor: the list's prototype cell
    Platform::Ref<Platform::Button> BtnPlayGame;                // editor
    Platform::Ref<Platform::Behaviour> animBtnPlay;             // editor: play button attention
    Platform::Ref<CharacterItemUI> currentSelected;             // the cell showing the chosen monster
    int number = 0;                                             // editor; read by nothing

    PopupSelectCharacter() = default;
    PopupSelectCharacter(const PopupSelectCharacter&) = default;

    void Start() override;

    // Opens the panel and rebuilds the grid; before the first level ever also sets the play
    // button (not interactable until a monster is chosen).
    void Show();
    // The play button: starts the level with the chosen monster. Without a valid chosen position
    // nothing happens.
    void PlayGame();
    void RefreshCurrentSelect();
    // Interactable, and its attention animation on, exactly while a cell is current.
    void ActiveButtonPlay();
    void Close();
    void SetCurrentCharacterSelect(Platform::Ref<CharacterItemUI> cell);
};

}  // namespace Plumvale
