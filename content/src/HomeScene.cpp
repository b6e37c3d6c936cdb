// The "Home" scene as the editor authors it: the home monster, the logo, the play, settings and
// party buttons with the notice dot, the party-unlock tutorial, the version check with its update
// popup, the native ad pool the home controller fills, and the scene's music player.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/Assets.h"
#include "content/Game.h"
#include "content/NativeAds.h"
#include "game/ads/NativeAdsPreload.h"
#include "game/data/SkeletonAddressable.h"
#include "game/data/VariablesAddressBook.h"
#include "game/gameplay/Tutorial.h"
#include "game/screens/CharacterSkinDecor.h"
#include "game/screens/HomeUIController.h"
#include "game/screens/PopupTemplates.h"
#include "game/screens/ScreenPartyMonsters.h"
#include "platform/assets/Addressables.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

#include "Animations.h"
#include "CrossPromotion.h"
#include "PartyContent.h"
#include "SceneBuilding.h"

namespace Plumvale::Content {

namespace {

using namespace Platform;

Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name, std::string caption, Vector2 position) {
    auto object = Child(parent, std::move(name), position);
    object->AddComponent<Image>()->sprite = "btn_" + object->name();
    auto button = ClickingButton(object);
    if (!caption.empty()) Label(object, "Caption", std::move(caption));
    return button;
}

template <class F>
void OnClick(const Ref<Button>& button, const Ref<HomeUIController>& home, F operation) {
    button->onClick.AddPersistentListener([home, operation] {
        if (home) (home.Get()->*operation)();
    });
}

// The home monster, off until the controller's first frame switches it on; its editor values
// come from character_skin_decor.json.
Ref<GameObject> BuildHomeMonster(const Ref<GameObject>& canvas) {
    auto go = Hidden(canvas, "Monster", {0.f, 150.f});
    go->transform().sizeDelta = {700.f, 900.f};
    auto graphic = go->AddComponent<SkeletonGraphic>();
    graphic->raycastTarget = false;
    auto addressable = go->AddComponent<Scripts::Helper::SkeletonAddressable>();
    auto decor = go->AddComponent<CharacterSkinDecor>();
    decor->skeletonGraphic = graphic;
    decor->skeletonAddressable = addressable;
    // The embedded text never changes: parsed once, not on every visit home.
    static const auto values = nlohmann::json::parse(EmbeddedText("character_skin_decor.json"), nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        Debug::LogError("Home: character_skin_decor.json is not a JSON object");
        return go;
    }
    if (const auto anims = values.find("animsHome"); anims != values.end() && anims->is_array()) {
        for (const auto& name : *anims) {
            if (name.is_string()) decor->animsHome.push_back(name.get<std::string>());
        }
    }
    if (const auto data = values.find("skeletonAddressable"); data != values.end() && data->is_object()) {
        addressable->dataSkeleton = AssetReference<SkeletonData>(data->value("dataSkeleton", std::string()));
        addressable->setSkin = data->value("setSkin", false);
        addressable->skinName = data->value("skinName", std::string());
        addressable->async = data->value("async", false);
    }
    return go;
}

// The party-unlock hint: a shade over the whole screen with a hand at the party button; the first
// press anywhere hides it (that press reaches nothing below).
Template TutUnlockPartyTemplate() {
    return Template("UI/TutUnlockParty", [] {
        auto go = GameObject::Create("TutUnlockParty");
        go->transform().sizeDelta = {1080.f, 1920.f};
        go->AddComponent<Image>()->sprite = "tut_overlay";
        go->AddComponent<Tutorial>();
        auto hand = Picture(go, "Hand", "tut_hand", {300.f, -300.f});
        hand->raycastTarget = false;
        PulseLoop(hand->gameObject(), 0.5f, 1.15f);
        Label(go, "TutText", "Tap to see the party", {0.f, -150.f});
        go->SetActive(false);
        return go;
    });
}

// Shows the overlay through its Tutorial, which runs `onTap` on the first press and hides it.
void InitPartyTutorial(const Ref<GameObject>& overlay, std::function<void()> onTap) {
    auto tutorial = overlay ? overlay->GetComponent<Tutorial>() : Ref<Tutorial>();
    if (!tutorial) {
        Debug::LogError("Home: the party tutorial has no Tutorial; it counts as reached at once");
        if (onTap) onTap();
        return;
    }
    tutorial->InitTutorial(std::move(onTap));
}


}  // namespace

void BuildHome() {
    auto canvas = GameObject::Create("Canvas");
    auto canvasUI = SceneCanvas(canvas);
    auto bg = Child(canvas, "BG")->AddComponent<Image>();
    bg->sprite = "bg_home";
    bg->raycastTarget = false;

    auto logo = Hidden(canvas, "LogoAnim", {0.f, 650.f});
    logo->AddComponent<Image>()->sprite = "logo";
    PulseLoop(logo, 1.2f, 1.05f);
    auto monster = BuildHomeMonster(canvas);

    // The pool exists before the home controller below wakes and fills it. A root object: the
    // first one made stays for the run (the levels take its views), later ones go.
    auto preloadObject = GameObject::Create("NativeAdsPreload");
    auto preload = preloadObject->AddComponent<NativeAdsPreload>();
    preload->ContainNative = Hidden(preloadObject, "ContainNative")->transformRef();
    preload->prefNativeCharacter = NativeAdViewTemplate("UI/NativeAdCharacter", "NativeAdCharacter", "native_monster");
    preload->prefNativeFood = NativeAdViewTemplate("UI/NativeAdFood", "NativeAdFood", "native_food");

    auto ui = Child(canvas, "HomeUI");
    auto play = MakeButton(ui, "BtnPlayGame", "Play", {0.f, -600.f});
    auto setting = MakeButton(ui, "BtnSetting", "", {400.f, 850.f});
    auto partyOld = MakeButton(ui, "BtnParty", "Party", {-300.f, -400.f});
    partyOld->GetGameObject().SetActive(false);
    auto partyNew = MakeButton(ui, "BtnPartyNew", "Party", {300.f, -400.f});
    partyNew->GetGameObject().SetActive(false);
    auto notice = Hidden(partyNew->gameObject(), "Notice", {60.f, 60.f});
    notice->AddComponent<Image>()->sprite = "icon_notice";

    auto home = ui->AddComponent<HomeUIController>();
    home->BtnPlayGame = play;
    home->rectStartButton = play->GetGameObject().transformRef();
    home->partyMonster = partyOld->gameObject();
    home->btnPartyNew = partyNew;
    home->objNotice = notice;
    home->objLogoAnim = logo;
    home->objMonsterAnim = monster;
    home->canvasUI = canvasUI;
    home->prefTutUnlockParty = TutUnlockPartyTemplate();
    home->initTutorial = InitPartyTutorial;
    home->prefPopupSetting = PopupSettingTemplate();
    home->unlockFeature = VariablesAddressBook::Instance()->unlockFeatureData;
    home->onClaimCoinCollectionSuccess = ClaimCoinCollectionEventAsset();
    home->showScreenParty = [] { ScreenPartyMonsters::Open(); };
    OnClick(play, home, &HomeUIController::StartGame);
    OnClick(setting, home, &HomeUIController::OpenSettingPopup);
    // The newer layout's button gets its listener from the controller itself.
    OnClick(partyOld, home, &HomeUIController::OnClickPartyMonster);

    BuildOtherGameTile(canvas);
    BuildOtherGamesButton(canvas);

    // The update popup sits above the home buttons.
    BuildCheckVersion(canvas);
    canvas->AddComponent<HomeController>();
    // The party screen opened from home plays its music here.
    MusicPlayer();
}

}  // namespace Plumvale::Content
