#pragma once
// The party screen's two pickers: PopupSelectTheme lists the party themes and PopupSelectMusic the
// party music tracks, each as a scrolling list of cells with native-ad cells at the positions of
// GameConfig (none while native ads are switched off remotely). A cell selects an unlocked item
// (stored at once and applied at once) or unlocks a locked one with coins or a rewarded video;
// Done logs the item in use and hides the picker.
//
// The pickers reach the party screen only through PartyScreenHooks, which the screen hands them
// when it shows them (ShowPartyPicker below); an empty hook logs one line.

#include <functional>
#include <string>
#include <vector>

#include "game/data/PartyThemeCollection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/ui/RecyclableScrollList.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// What a picker asks of the party screen.
struct PartyScreenHooks {
    std::function<void()> InitTheme;   // the party background follows the stored theme
    std::function<void()> UpdateCoin;  // the screen's coin counter shows the balance
};

// One row of a picker's list: the item's id as decimal text and its native-ad flag.
struct PartyPickerRow {
    std::string id;
    bool isNative = false;
};

class PopupSelectTheme;
class PopupSelectMusic;

// --- themes ---------------------------------------------------------------------------------------

// One theme cell. The list reuses cells, so every fill recomputes the whole look from the stored
// values; a cell keeps the native view it made and hides whichever its row does not need.
class ItemTheme : public Platform::Behaviour, public Platform::IRecyclableScrollCell {
public:
    // --- editor references ---------------------------------------------------------------------
    Platform::Ref<Platform::GameObject> ContainItem;
    Platform::Template prefNativeAdsTheme;
    Platform::Ref<Platform::Image> imgBg;
    Platform::Ref<Platform::Image> imgIconTheme;
    Platform::Ref<Platform::GameObject> iconTick;
    Platform::Ref<Platform::Text> txtAmount;
    Platform::Ref<Platform::Text> txtThemeName;
    Platform::Ref<Platform::Button> btnSelect;
    Platform::Ref<Platform::Button> btnSelectAds;
    Platform::Ref<Platform::Button> btnSelectCoin;

    // --- run-time state --------------------------------------------------------------------------
    Platform::Ref<PopupSelectTheme> popupTheme;  // set by the list's source before each fill
    int idTheme = 0;
    PartyTheme partyTheme;
    bool isNative = false;
    Platform::Ref<Platform::GameObject> nativeAd;
    std::string _themeNameTracking;

    ItemTheme() = default;
    ItemTheme(const ItemTheme&) = default;

    // Registers the select and coin buttons.
    void Start() override;

    // The list-cell operation: a row's id text and native flag.
    void InitCell(const std::string& idText, bool native);
    void RefreshItem();
    void ActiveNativeAds();
    void DeactiveNativeAds();

    void OnSelected();
    void OnClickBtnSelect() { OnSelected(); }
    void OnClickBtnSelectCoin();
    void OnClickBtnSelectAds();
};

class ScrollTheme : public Platform::Behaviour, public Platform::IRecyclableScrollDataSource {
public:
    Platform::Ref<Platform::RecyclableScrollList> list;  // editor
    Platform::Ref<PopupSelectTheme> popupTheme;         // the picker whose cells these are

    int _dataLength = 0;
    std::vector<PartyPickerRow> _contactList;
    std::vector<PartyTheme> partyThemes;  // as shown, placeholders included

    ScrollTheme() = default;
    ScrollTheme(const ScrollTheme&) = default;

    // Builds the rows and hands the list this source.
    void InitData(Platform::Ref<PopupSelectTheme> popup);
    void SetupContactList();
    int GetItemCount() override { return _dataLength; }
    void SetCell(Platform::IRecyclableScrollCell& cell, int index) override;
    void SetContenStartPosition() {}
};

class PopupSelectTheme : public Platform::Behaviour {
public:
    Platform::Ref<ScrollTheme> scrollTheme;  // editor
    Platform::Ref<Platform::Button> BtnDone; // editor
    Platform::Ref<ItemTheme> currentItemTheme;
    PartyScreenHooks screenParty;

    PopupSelectTheme() = default;
    PopupSelectTheme(const PopupSelectTheme&) = default;

    // Initialized: rows, the Done button, and every Free theme unlocked.
    void Start() override;
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    // The cell that was current drops its tick, then `cell` is current.
    void RefreshItem(Platform::Ref<ItemTheme> cell);
    // Stores `id` as the theme in use and applies it when no cell on screen shows it (a video
    // answer that came after its cell moved on).
    void SelectWithoutCell(int id);
    void OnClickBtnDone();
    // Calls the screen's hooks; an empty one logs a line.
    void ApplyTheme() const;
    void UpdateCoin() const;
};

// --- musics ---------------------------------------------------------------------------------------

class ItemMusic : public Platform::Behaviour, public Platform::IRecyclableScrollCell {
public:
    // --- editor references ---------------------------------------------------------------------
    Platform::Ref<Platform::GameObject> ContainItem;
    Platform::Template prefNativeAdsMusic;
    Platform::Ref<Platform::Image> imgBg;
    Platform::Ref<Platform::Image> imgIconMusic;  // keeps the template's picture
    Platform::Ref<Platform::GameObject> iconTick;
    Platform::Ref<Platform::GameObject> Selected;
    Platform::Ref<Platform::Text> txtAmount;
    Platform::Ref<Platform::Text> txtMusicName;
    Platform::Ref<Platform::Button> btnSelect;
    Platform::Ref<Platform::Button> btnSelectAds;
    Platform::Ref<Platform::Button> btnSelectCoin;

    // --- run-time state --------------------------------------------------------------------------
    Platform::Ref<PopupSelectMusic> popupMusic;
    int idMusic = 0;
    PartyMusic partyMusic;
    bool isNative = false;
    Platform::Ref<Platform::GameObject> nativeAd;
    std::string _musicNameTracking;

    ItemMusic() = default;
    ItemMusic(const ItemMusic&) = default;

    void Start() override;

    void InitCell(const std::string& idText, bool native);
    void RefreshItem();
    void ActiveNativeAds();
    void DeactiveNativeAds();

    void OnSelected();
    void OnClickBtnSelect() { OnSelected(); }
    void OnClickBtnSelectCoin();
    void OnClickBtnSelectAds();
    // Offered for binding; does nothing.
    void ChangeMusic(const Platform::AudioClip&) {}
};

class ScrollMusic : public Platform::Behaviour, public Platform::IRecyclableScrollDataSource {
public:
    Platform::Ref<Platform::RecyclableScrollList> list;  // editor
    Platform::Ref<PopupSelectMusic> popupMusic;

    int _dataLength = 0;
    std::vector<PartyPickerRow> _contactList;
    std::vector<PartyMusic> partyMusics;

    ScrollMusic() = default;
    ScrollMusic(const ScrollMusic&) = default;

    void InitData(Platform::Ref<PopupSelectMusic> popup);
    void SetupContactList();
    int GetItemCount() override { return _dataLength; }
    void SetCell(Platform::IRecyclableScrollCell& cell, int index) override;
    void SetContenStartPosition() {}
};

class PopupSelectMusic : public Platform::Behaviour {
public:
    Platform::Ref<ScrollMusic> scrollMusic;   // editor
    Platform::Ref<Platform::Button> BtnDone;  // editor
    Platform::Ref<ItemMusic> currentItemMusic;
    PartyScreenHooks screenParty;

    PopupSelectMusic() = default;
    PopupSelectMusic(const PopupSelectMusic&) = default;

    void Start() override;
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    void RefreshItem(Platform::Ref<ItemMusic> cell);
    void SelectWithoutCell(int id);
    void OnClickBtnDone();
    void UpdateCoin() const;
};

// --- opening from the party screen ------------------------------------------------------------------

// Plays a music on the scene's music player (nothing while music is muted); one line when the
// scene has none.
void PlayPartyMusic(const PartyMusic& music);

// The party screen's picker hooks: `picker` is the screen's copy of a picker template (theme or
// music). Show gives the picker `hooks` and shows it; an object without a picker logs one line
// and shows nothing.
bool ShowPartyPicker(Platform::Ref<Platform::GameObject> picker, const PartyScreenHooks& hooks);
void HidePartyPicker(Platform::Ref<Platform::GameObject> picker);

}  // namespace Plumvale
