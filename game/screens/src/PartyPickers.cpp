/*
 * Runs the party screen's two pickers, one for themes and one for music, built to the same plan. A
 * popup fills a recycled list, the list hands each cell a row's id text, and the cell looks its
 * item up by that id and draws its lock state. The choice itself is an id in GameData; a popup
 * also refers to the cell that shows it, and cells set or clear that reference as they redraw. A
 * cell unlocks its item for coins or for a rewarded video, then selects it, and the id must be
 * stored before cells are redrawn. Calls back to the party screen go through the hooks that
 * ShowPartyPicker sets before it shows a popup.
 */
#include "game/screens/PartyPickers.h"

#include <charconv>
#include <optional>
#include <string>

#include "TevoSDK/AnalyticsManager.h"
#include "TevoSDK/DataSdkManager.h"
#include "TevoSDK/Tracking.h"
#include "TevoSDK/ads/AdsManager.h"
#include "game/common/AudioManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameData.h"
#include "game/data/GameManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Limits.h"

namespace Plumvale {

using Platform::Ref;

namespace {

// A reference that is unset or whose object is gone is skipped, so callers pass their fields
// without testing them.
void SetActive(const Ref<Platform::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// For a component, the whole game object it sits on is switched, so a hidden button takes its
// caption and other children with it.
template <class T>
void SetActive(const Ref<T>& component, bool active) {
    if (component) component->GetGameObject().SetActive(active);
}

// Reachability tells only that the device has a network, not that an ad server answers; it is used
// to skip a pointless video load while offline.
bool Online() {
    return Platform::Application::internetReachability() != Platform::NetworkReachability::NotReachable;
}

// May return null, after logging; the callers then go on with an empty item or an empty list.
std::shared_ptr<PartyThemeCollection> Collection() {
    auto collection = GameManager::Instance()->partyThemeCollection;
    if (!collection) Platform::Debug::LogError("Party pickers: GameManager has no party theme collection");
    return collection;
}

// A row's id text as a number; a text that is not one gives -1, which no item has.
int ParseId(const std::string& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // is compared too: "12x" would otherwise read as 12. A number too large for int comes back as
    // an error and gives -1 as well.
    if (error != std::errc() || end != text.data() + text.size()) return -1;
    return value;
}

// The manager's config comes first and the shared instance is the fallback; with neither, the list
// simply gets no placeholders.
std::vector<int> NativePositions(bool theme) {
    auto config = GameManager::Instance()->gameConfig;
    if (!config) config = GameConfig::Instance();
    if (!config) return {};
    return theme ? config->IndexNativeTheme : config->IndexNativeMusic;
}

// The items as shown: a placeholder at each configured position below the current length, in
// the order given, so later positions count the placeholders already in.
template <class Item>
void PlaceNativeCells(std::vector<Item>& items, const std::vector<int>& positions, const char* owner) {
    // With native ads removed the items stay as they are, so rows and items match one to one.
    if (Tevo::DataSdkManager::IsRemoveNative()) return;
    Item placeholder{};
    placeholder.id = -1;
    placeholder.isNative = true;
    for (const int k : positions) {
        // Tested before the cast below, which would turn a negative value into a huge one and drop
        // it without a log line.
        if (k < 0) {
            Platform::Debug::LogError(std::string(owner) + ": native position " + std::to_string(k) + " is skipped");
            continue;
        }
        // The length is the current one. Items A B C with positions 1, 3 become A * B C and then A
        // * B * C. Given as 3, 1 the 3 is not below the length 3 and is dropped, which leaves A *
        // B C.
        if (static_cast<std::size_t>(k) < items.size()) items.insert(items.begin() + k, placeholder);
    }
}

// Keeps order and count, so row i always describes item i of the vector it was made from.
template <class Item>
std::vector<PartyPickerRow> RowsOf(const std::vector<Item>& items) {
    std::vector<PartyPickerRow> rows;
    rows.reserve(items.size());
    for (const auto& item : items) rows.push_back({std::to_string(item.id), item.isNative});
    return rows;
}

// The native view of a cell: made from the template under the cell on first need.
void ShowNativeView(Platform::Component& cell, Ref<Platform::GameObject>& view, const Platform::Template& prefab,
                    const Ref<Platform::GameObject>& content) {
    // The content is hidden even when no native view can be made, so a reused cell doesn't go on
    // showing the item it held before.
    SetActive(content, false);
    // The view is the cell's own field, passed by reference: the instance is made once and shown
    // again whenever the cell is reused for a native row.
    if (!view) {
        if (prefab) {
            view = Platform::Instantiate(prefab, cell.GetGameObject().transformRef());
        } else {
            // The field stays null here, so the cell is left blank and the next native row it
            // takes tries again.
            Platform::Debug::LogError(cell.GetGameObject().name() + ": no native ad template");
        }
    }
    SetActive(view, true);
}

// The native view is kept and only hidden. A cell that has had no native row yet has no view, and
// SetActive skips it.
void HideNativeView(Ref<Platform::GameObject>& view, const Ref<Platform::GameObject>& content) {
    SetActive(content, true);
    SetActive(view, false);
}

// The buttons of a cell's lock state; the selected look is set after.
void ShowLockButtons(bool unlocked, UseType useType, int coinAmount, const Ref<Platform::Button>& select,
                     const Ref<Platform::Button>& ads, const Ref<Platform::Button>& coin, const Ref<Platform::Text>& amount) {
    // At most one of the three buttons ends up visible. A locked item whose use type is neither
    // Ads nor Gold shows none of them.
    SetActive(select, unlocked);
    SetActive(ads, !unlocked && useType == UseType::Ads);
    SetActive(coin, !unlocked && useType == UseType::Gold);
    // Only the displayed figure is multiplied; the purchase compares and subtracts the raw
    // coinAmount. With a multiplier of 10, say, a price of 50 reads 500 while 50 leaves the
    // balance.
    if (!unlocked && useType == UseType::Gold && amount) amount->text = std::to_string(Platform::SaturatingMul(coinAmount, GameConfig::coinMultiplier));
}

// Both pickers report through here, so their events carry the same two parameters: the number of
// done levels and the item's name.
void LogUse(const char* event, const std::string& name) {
    Tevo::AnalyticsManager::LogEvent(event, Tevo::EventParams{{Tracking::Params::level_id, GameData::DoneLevelCountString()},
                                                              {Tracking::Params::name, name}});
}

}  // namespace

// --- theme cell ----------------------------------------------------------------------------------

void ItemTheme::Start() {
    // The listeners hold a checked reference in place of a bare this, so a click that arrives
    // after the cell is destroyed does nothing.
    const Ref<ItemTheme> self(this);
    if (btnSelect) btnSelect->onClick.AddListener([self] { if (self) self->OnSelected(); });
    if (btnSelectCoin) btnSelectCoin->onClick.AddListener([self] { if (self) self->OnClickBtnSelectCoin(); });
}

// The list calls this again whenever the cell takes another row, so everything that belongs to the
// old row is overwritten. The refresh comes last because it reads the fields set before it.
void ItemTheme::InitCell(const std::string& idText, bool native) {
    auto collection = Collection();
    partyTheme = collection ? collection->GetPartyThemeWithID(ParseId(idText)) : PartyTheme{};
    // Theme 4 named "Beach" is tracked as "4_Beach", and with an empty name as "4_theme".
    _themeNameTracking = std::to_string(partyTheme.id) + "_" + (partyTheme.themeName.empty() ? "theme" : partyTheme.themeName);
    isNative = native;
    RefreshItem();
}

// Redraws the cell from its stored item and from GameData, so after an unlock or a new selection
// it is enough to call this again. It also keeps the popup's current cell right while cells scroll
// in and out.
void ItemTheme::RefreshItem() {
    const Ref<ItemTheme> self(this);
    // A cell that stops showing the theme in use is no longer the picker's current cell.
    auto dropCurrent = [&] {
        if (popupTheme && popupTheme->currentItemTheme == self) popupTheme->currentItemTheme = {};
    };
    // A native row returns before idTheme is set, so idTheme still holds the cell's previous
    // theme. Code that compares ids must test isNative too, as the video callback does.
    if (isNative) {
        dropCurrent();
        ActiveNativeAds();
        return;
    }
    DeactiveNativeAds();
    idTheme = partyTheme.id;
    ShowLockButtons(GameData::CheckThemeUnlock(idTheme), partyTheme.useType, partyTheme.coinAmount, btnSelect, btnSelectAds,
                    btnSelectCoin, txtAmount);
    // Has to follow ShowLockButtons, which shows the select button for any unlocked theme; for the
    // theme in use that button gives way to the tick.
    if (idTheme == GameData::ThemePartySelected()) {
        if (popupTheme) popupTheme->currentItemTheme = self;
        SetActive(iconTick, true);
        SetActive(btnSelect, false);
    } else {
        dropCurrent();
        SetActive(iconTick, false);
    }
    if (txtThemeName) txtThemeName->text = partyTheme.themeName;
    if (imgBg) imgBg->sprite = partyTheme.itemBG;
    if (imgIconTheme) imgIconTheme->sprite = partyTheme.themeIcon;
}

void ItemTheme::ActiveNativeAds() { ShowNativeView(*this, nativeAd, prefNativeAdsTheme, ContainItem); }
void ItemTheme::DeactiveNativeAds() { HideNativeView(nativeAd, ContainItem); }

// The new id is stored first. Going from theme 2 to 5, the popup then redraws the cell of 2, which
// no longer matches the stored id and loses its tick, and the refresh after that gives the tick to
// 5. With the old id still stored, the tick would stay on 2.
void ItemTheme::OnSelected() {
    GameData::SetThemePartySelected(idTheme);
    if (popupTheme) popupTheme->RefreshItem(Ref<ItemTheme>(this));
    RefreshItem();
    if (popupTheme) {
        popupTheme->ApplyTheme();
    } else {
        Platform::Debug::LogError("ItemTheme: no picker to apply theme " + std::to_string(idTheme));
    }
}

void ItemTheme::OnClickBtnSelectCoin() {
    Tracking::LogThemeUnlockClick("coin", _themeNameTracking);
    if (partyTheme.coinAmount < 0) {
        // A negative price would pay the player for the theme.
        Platform::Debug::LogError("ItemTheme: theme " + std::to_string(idTheme) + " has a negative price");
        return;
    }
    // A balance equal to the price is enough: 100 coins buy a theme for 100 and leave 0.
    if (GameData::Gold() < partyTheme.coinAmount) {
        Tracking::LogThemeUnlockFailed("coin", _themeNameTracking, "NotEnoughCoin");
        return;
    }
    // The payment and the unlock both come before OnSelected, whose refresh reads the unlock state
    // and would otherwise draw the cell as locked. The counter is updated after the payment so
    // that it shows the new balance.
    GameData::SetGold(GameData::Gold() - partyTheme.coinAmount);
    GameData::UnlockTheme(idTheme);
    OnSelected();
    if (popupTheme) popupTheme->UpdateCoin();
    Tracking::LogThemeUnlockSuccess("coin", _themeNameTracking);
}

void ItemTheme::OnClickBtnSelectAds() {
    Tracking::LogThemeUnlockClick("video", _themeNameTracking);
    // The theme and its event name are those of the click: by the answer the list may have
    // reused this cell for another theme, or the cell may be gone.
    const Ref<ItemTheme> self(this);
    // Copied now because the popup can't be reached through the cell once the cell is gone.
    const Ref<PopupSelectTheme> popup = popupTheme;
    const int id = idTheme;
    const std::string name = _themeNameTracking;
    Tevo::AdsManager::VideoReward::Show([self, popup, id, name](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        // A video counts only when it was shown and brought a reward. Shown without a reward is
        // logged as "SkipVideo", and any other status is logged under its own name.
        if (status == Tevo::AdShowStatus::ShowOK && reward) {
            Tracking::LogThemeUnlockSuccess("video", name);
            // The unlock depends on neither the cell nor the popup, so the player gets the theme
            // even if both are gone by now.
            GameData::UnlockTheme(id);
            if (self && !self->isNative && self->idTheme == id) {
                self->OnSelected();
            } else if (popup) {
                popup->SelectWithoutCell(id);
            } else {
                // With no cell and no popup left, only the choice is stored; the party screen
                // reads it the next time it sets its theme.
                GameData::SetThemePartySelected(id);
            }
        } else if (status == Tevo::AdShowStatus::ShowOK) {
            Tracking::LogThemeUnlockFailed("video", name, "SkipVideo");
        } else {
            Tracking::LogThemeUnlockFailed("video", name, Tevo::ToString(status));
            if (Online()) Tevo::AdsManager::VideoReward::Load();
        }
    });
}

// --- theme list ----------------------------------------------------------------------------------

void ScrollTheme::InitData(Ref<PopupSelectTheme> popup) {
    // Set before any cell is filled, because SetCell hands this reference on. The rows are built
    // before the list gets its data source for the same reason.
    popupTheme = popup;
    SetupContactList();
    if (!list) {
        Platform::Debug::LogError("ScrollTheme: no list");
        return;
    }
    list->SetDataSource(Ref<Platform::Component>(this));
    const Ref<ScrollTheme> self(this);
    list->SetLayoutReady([self] { if (self) self->SetContenStartPosition(); }, Ref<Platform::Object>(this));
}

// partyThemes is the list's own copy, so the placeholders don't get into the shared collection.
// The copy, the rows and _dataLength are renewed together and must stay the same length.
void ScrollTheme::SetupContactList() {
    _contactList.clear();
    auto collection = Collection();
    partyThemes = collection ? collection->partyThemes : std::vector<PartyTheme>{};
    PlaceNativeCells(partyThemes, NativePositions(true), "ScrollTheme");
    _contactList = RowsOf(partyThemes);
    _dataLength = static_cast<int>(_contactList.size());
}

void ScrollTheme::SetCell(Platform::IRecyclableScrollCell& cell, int index) {
    auto* item = dynamic_cast<ItemTheme*>(&cell);
    // A cell of another type makes the cast give null. Such a cell, or an index outside the rows,
    // is logged and left as it is.
    if (!item || index < 0 || index >= _dataLength) {
        Platform::Debug::LogError("ScrollTheme: no theme cell for row " + std::to_string(index));
        return;
    }
    // Must precede InitCell: its refresh registers the cell with the popup when it shows the theme
    // in use.
    item->popupTheme = popupTheme;
    const auto& row = _contactList[static_cast<std::size_t>(index)];
    item->InitCell(row.id, row.isNative);
}

// --- theme picker --------------------------------------------------------------------------------

void PopupSelectTheme::Start() {
    const Ref<PopupSelectTheme> self(this);
    if (scrollTheme) {
        scrollTheme->InitData(self);
    } else {
        Platform::Debug::LogError("PopupSelectTheme: no theme list");
    }
    if (BtnDone) BtnDone->onClick.AddListener([self] { if (self) self->OnClickBtnDone(); });
    if (auto collection = Collection()) {
        for (const auto& theme : collection->partyThemes) {
            // A free theme has no unlock button in ShowLockButtons, so it is entered as unlocked
            // here; otherwise its cell would offer nothing to press.
            if (theme.useType == UseType::Free) GameData::UnlockTheme(theme.id);
        }
    }
}

void PopupSelectTheme::RefreshItem(Ref<ItemTheme> cell) {
    // The current cell may be gone, or none may be on screen.
    if (currentItemTheme) currentItemTheme->RefreshItem();
    // Assigned last, since the refresh of the old cell may clear this same reference.
    currentItemTheme = cell;
}

// Used when a video's reward arrives and the clicked cell now shows something else. The old cell
// is redrawn after the id changes, so it gives up its tick.
void PopupSelectTheme::SelectWithoutCell(int id) {
    GameData::SetThemePartySelected(id);
    if (currentItemTheme) currentItemTheme->RefreshItem();
    // A cell on screen that shows the theme now takes the tick at the list's next layout.
    if (scrollTheme && scrollTheme->list) scrollTheme->list->ReloadData();
    ApplyTheme();
}

// Logs whatever is selected when the player presses Done, whether or not it was changed in this
// visit.
void PopupSelectTheme::OnClickBtnDone() {
    LogUse(Tracking::Events::theme_use, "theme_" + std::to_string(GameData::ThemePartySelected()));
    Hide();
}

// An empty hook means the popup was opened by some way other than ShowPartyPicker; the stored
// choice stands and only the display is not updated.
void PopupSelectTheme::ApplyTheme() const {
    if (screenParty.InitTheme) return screenParty.InitTheme();
    Platform::Debug::LogError("PopupSelectTheme: no party screen to show theme " + std::to_string(GameData::ThemePartySelected()));
}

void PopupSelectTheme::UpdateCoin() const {
    if (screenParty.UpdateCoin) return screenParty.UpdateCoin();
    Platform::Debug::LogError("PopupSelectTheme: no party screen coin counter");
}

// --- music cell ----------------------------------------------------------------------------------

void PlayPartyMusic(const PartyMusic& music) {
    if (auto audio = AudioManager::Instance()) return audio->PlayPatyAudio(music.musicClip);
    Platform::Debug::LogError("Party: no AudioManager in the scene to play music " + std::to_string(music.id));
}

void ItemMusic::Start() {
    const Ref<ItemMusic> self(this);
    if (btnSelect) btnSelect->onClick.AddListener([self] { if (self) self->OnSelected(); });
    if (btnSelectCoin) btnSelectCoin->onClick.AddListener([self] { if (self) self->OnClickBtnSelectCoin(); });
}

// Follows the theme cell, but the tracking name is made from the id alone, such as "music_7".
void ItemMusic::InitCell(const std::string& idText, bool native) {
    auto collection = Collection();
    partyMusic = collection ? collection->GetPartyMusicWithID(ParseId(idText)) : PartyMusic{};
    _musicNameTracking = "music_" + std::to_string(partyMusic.id);
    isNative = native;
    RefreshItem();
}

void ItemMusic::RefreshItem() {
    const Ref<ItemMusic> self(this);
    auto dropCurrent = [&] {
        if (popupMusic && popupMusic->currentItemMusic == self) popupMusic->currentItemMusic = {};
    };
    // Switched off before the branches, so a native row and a track not in use both leave it
    // hidden; only the branch for the track in use turns it on.
    SetActive(Selected, false);
    if (isNative) {
        dropCurrent();
        ActiveNativeAds();
        return;
    }
    DeactiveNativeAds();
    idMusic = partyMusic.id;
    ShowLockButtons(GameData::CheckMusicUnlock(idMusic), partyMusic.useType, partyMusic.coinAmount, btnSelect, btnSelectAds,
                    btnSelectCoin, txtAmount);
    if (idMusic == GameData::MusicPartySelected()) {
        if (popupMusic) popupMusic->currentItemMusic = self;
        SetActive(Selected, true);
        SetActive(iconTick, true);
        SetActive(btnSelect, false);
    } else {
        dropCurrent();
        SetActive(iconTick, false);
    }
    if (txtMusicName) txtMusicName->text = partyMusic.musicName;
    if (imgBg) imgBg->sprite = partyMusic.itemBG;
}

void ItemMusic::ActiveNativeAds() { ShowNativeView(*this, nativeAd, prefNativeAdsMusic, ContainItem); }
void ItemMusic::DeactiveNativeAds() { HideNativeView(nativeAd, ContainItem); }

// Same order as for themes, but the clip is started from the cell's own record, so it plays even
// when no popup is set.
void ItemMusic::OnSelected() {
    GameData::SetMusicPartySelected(idMusic);
    if (popupMusic) popupMusic->RefreshItem(Ref<ItemMusic>(this));
    RefreshItem();
    PlayPartyMusic(partyMusic);
}

void ItemMusic::OnClickBtnSelectCoin() {
    Tracking::LogMusicUnlockClick("coin", _musicNameTracking);
    if (partyMusic.coinAmount < 0) {
        Platform::Debug::LogError("ItemMusic: music " + std::to_string(idMusic) + " has a negative price");
        return;
    }
    if (GameData::Gold() < partyMusic.coinAmount) {
        Tracking::LogMusicUnlockFailed("coin", _musicNameTracking, "NotEnoughCoin");
        return;
    }
    // Pay, unlock, select, then update the counter: each step reads what the ones before it wrote.
    GameData::SetGold(GameData::Gold() - partyMusic.coinAmount);
    GameData::UnlockMusic(idMusic);
    OnSelected();
    if (popupMusic) popupMusic->UpdateCoin();
    Tracking::LogMusicUnlockSuccess("coin", _musicNameTracking);
}

void ItemMusic::OnClickBtnSelectAds() {
    Tracking::LogMusicUnlockClick("video", _musicNameTracking);
    const Ref<ItemMusic> self(this);
    const Ref<PopupSelectMusic> popup = popupMusic;
    const int id = idMusic;
    const std::string name = _musicNameTracking;
    Tevo::AdsManager::VideoReward::Show([self, popup, id, name](Tevo::AdShowStatus status, std::optional<Tevo::AdRewarded> reward) {
        if (status == Tevo::AdShowStatus::ShowOK && reward) {
            Tracking::LogMusicUnlockSuccess("video", name);
            GameData::UnlockMusic(id);
            // The cell is used only while it still shows the track that was clicked; a native row
            // keeps an old idMusic, hence the extra test.
            if (self && !self->isNative && self->idMusic == id) {
                self->OnSelected();
            } else if (popup) {
                popup->SelectWithoutCell(id);
            } else {
                GameData::SetMusicPartySelected(id);
            }
        } else if (status == Tevo::AdShowStatus::ShowOK) {
            Tracking::LogMusicUnlockFailed("video", name, "SkipVideo");
        } else {
            Tracking::LogMusicUnlockFailed("video", name, Tevo::ToString(status));
            if (Online()) Tevo::AdsManager::VideoReward::Load();
        }
    });
}

// --- music list ----------------------------------------------------------------------------------

void ScrollMusic::InitData(Ref<PopupSelectMusic> popup) {
    popupMusic = popup;
    SetupContactList();
    if (!list) {
        Platform::Debug::LogError("ScrollMusic: no list");
        return;
    }
    list->SetDataSource(Ref<Platform::Component>(this));
    const Ref<ScrollMusic> self(this);
    list->SetLayoutReady([self] { if (self) self->SetContenStartPosition(); }, Ref<Platform::Object>(this));
}

void ScrollMusic::SetupContactList() {
    _contactList.clear();
    auto collection = Collection();
    // A private copy again, so that placeholders go into this list and not into the shared
    // collection.
    partyMusics = collection ? collection->partyMusics : std::vector<PartyMusic>{};
    PlaceNativeCells(partyMusics, NativePositions(false), "ScrollMusic");
    _contactList = RowsOf(partyMusics);
    _dataLength = static_cast<int>(_contactList.size());
}

void ScrollMusic::SetCell(Platform::IRecyclableScrollCell& cell, int index) {
    auto* item = dynamic_cast<ItemMusic*>(&cell);
    if (!item || index < 0 || index >= _dataLength) {
        Platform::Debug::LogError("ScrollMusic: no music cell for row " + std::to_string(index));
        return;
    }
    item->popupMusic = popupMusic;
    const auto& row = _contactList[static_cast<std::size_t>(index)];
    item->InitCell(row.id, row.isNative);
}

// --- music picker --------------------------------------------------------------------------------

void PopupSelectMusic::Start() {
    const Ref<PopupSelectMusic> self(this);
    if (scrollMusic) {
        scrollMusic->InitData(self);
    } else {
        Platform::Debug::LogError("PopupSelectMusic: no music list");
    }
    if (BtnDone) BtnDone->onClick.AddListener([self] { if (self) self->OnClickBtnDone(); });
    if (auto collection = Collection()) {
        for (const auto& music : collection->partyMusics) {
            if (music.useType == UseType::Free) GameData::UnlockMusic(music.id);
        }
    }
}

void PopupSelectMusic::RefreshItem(Ref<ItemMusic> cell) {
    if (currentItemMusic) currentItemMusic->RefreshItem();
    currentItemMusic = cell;
}

void PopupSelectMusic::SelectWithoutCell(int id) {
    GameData::SetMusicPartySelected(id);
    if (currentItemMusic) currentItemMusic->RefreshItem();
    if (scrollMusic && scrollMusic->list) scrollMusic->list->ReloadData();
    // There is no cell to take the record from, so it is looked up by id in the collection.
    if (auto collection = Collection()) PlayPartyMusic(collection->GetPartyMusicWithID(id));
}

void PopupSelectMusic::OnClickBtnDone() {
    LogUse(Tracking::Events::music_use, "music_" + std::to_string(GameData::MusicPartySelected()));
    Hide();
}

void PopupSelectMusic::UpdateCoin() const {
    if (screenParty.UpdateCoin) return screenParty.UpdateCoin();
    Platform::Debug::LogError("PopupSelectMusic: no party screen coin counter");
}

// --- the party screen's hooks ----------------------------------------------------------------------

bool ShowPartyPicker(Ref<Platform::GameObject> picker, const PartyScreenHooks& hooks) {
    // No picker object is an ordinary false without a log line; an object that holds no picker
    // component is logged below.
    if (!picker) return false;
    if (auto theme = picker->GetComponent<PopupSelectTheme>()) {
        // The hooks are set on every call and before Show, so the first click in the popup already
        // finds them.
        theme->screenParty = hooks;
        theme->Show();
        return true;
    }
    if (auto music = picker->GetComponent<PopupSelectMusic>()) {
        music->screenParty = hooks;
        music->Show();
        return true;
    }
    Platform::Debug::LogError("Party: \"" + picker->name() + "\" holds no theme or music picker");
    return false;
}

void HidePartyPicker(Ref<Platform::GameObject> picker) {
    if (!picker) return;
    if (auto theme = picker->GetComponent<PopupSelectTheme>()) return theme->Hide();
    if (auto music = picker->GetComponent<PopupSelectMusic>()) return music->Hide();
    // An object with neither picker component has no Hide of its own and is just switched off.
    picker->SetActive(false);
}

}  // namespace Plumvale
