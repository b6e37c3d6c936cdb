/*
 * Builds the game's popups in code: each builder creates a tree of game objects, adds the
 * components and fills in the references between them. Two builders are registered under resource
 * paths, one is handed out as a template, and two build straight under a canvas given by the
 * caller. The popups share the same small helpers for labels, buttons and the opening tween. Where
 * a popup's own code has to run while nothing is visible, its component sits on an active object
 * and only the visible part starts switched off.
 */
#include "game/screens/PopupTemplates.h"

#include <string>

#include "framework/TweenAnimation.h"
#include "framework/TweenPlayer.h"
#include "framework/UIElement.h"
#include "game/screens/CheckVersion.h"
#include "game/screens/PopupNoInternet.h"
#include "game/screens/PopupNoVideo.h"
#include "game/screens/PopupRate.h"
#include "game/screens/PopupSetting.h"
#include "platform/ui/UI.h"

namespace Plumvale {

using Platform::Button;
using Platform::GameObject;
using Platform::Image;
using Platform::Ref;
using Platform::Text;
using Platform::Vector2;
using VexaEngine::UI::UIElement;

namespace {

// Popups that are made at the root of a scene draw above its own canvases.
constexpr int kRatePopupOrder = 100;
// Above the rating popup's 100, so the no-internet message covers it when both are open.
constexpr int kNoInternetOrder = 200;

// The object is created under its parent before it is placed, as the anchored position is relative
// to that parent.
Ref<GameObject> Child(const Ref<GameObject>& parent, std::string name, Vector2 position = {}) {
    auto object = GameObject::Create(std::move(name), parent);
    object->transform().SetAnchoredPosition(position);
    return object;
}

// A label that lets the pointer through to what is below it.
Ref<Text> Label(const Ref<GameObject>& parent, std::string name, std::string text, Vector2 position = {}) {
    auto label = Child(parent, std::move(name), position)->AddComponent<Text>();
    label->text = std::move(text);
    label->raycastTarget = false;
    return label;
}

// The image gives the button something for the pointer to hit, since the caption's label lets
// presses through. An empty caption makes no label at all.
Ref<Button> MakeButton(const Ref<GameObject>& parent, std::string name, std::string caption, Vector2 position = {}) {
    auto object = Child(parent, std::move(name), position);
    object->AddComponent<Image>();
    auto button = object->AddComponent<Button>();
    if (!caption.empty()) Label(object, "Text", std::move(caption));
    return button;
}

// A popup panel's show tween: it grows from 85 % with a small overshoot while it fades in, and
// shrinks and fades out when played back to close.
Ref<VexaEngine::Tween::TweenPlayer> ShowTween(const Ref<GameObject>& panel) {
    using namespace VexaEngine::Tween;
    // The fade works on a canvas group, so everything inside the panel fades with it and needs no
    // tween of its own.
    auto group = panel->AddComponent<Platform::CanvasGroup>();
    auto player = panel->AddComponent<TweenPlayer>();
    player->SetDuration(0.25f);
    auto& scale = player->AddAnimation<TweenScale>();
    scale.target = panel->transformRef();
    scale.from = {0.85f, 0.85f, 1.f};
    scale.to = {1.f, 1.f, 1.f};
    scale._interpolator.type = Interpolator::Type::Overshoot;
    scale._interpolator.strength = 0.5f;
    auto& fade = player->AddAnimation<TweenCanvasGroupAlpha>();
    fade.target = group;
    fade.from = 0.f;
    fade.to = 1.f;
    // The fade is over at 0.6 of the 0.25 s, that is after 0.15 s, so the panel is fully opaque
    // while the scale still overshoots and settles.
    fade.SetMaxNormalizedTime(0.6f);
    fade._interpolator.type = Interpolator::Type::Decelerate;
    return player;
}

Ref<GameObject> BuildPopupRateApp() {
    auto root = GameObject::Create("PopupRateApp");
    root->SetActive(false);  // the popup's Show opens it
    root->AddComponent<Platform::Canvas>()->sortingOrder = kRatePopupOrder;
    auto popup = root->AddComponent<PopupRate>();
    auto panel = Child(root, "Panel");
    panel->AddComponent<Image>()->sprite = "rate_panel";
    // The popup has no panel component: its panel pops in each time the popup opens.
    ShowTween(panel)->runOnEnable = true;
    Label(panel, "TxtTitle", "Rate Us", {0.f, 300.f});
    auto stars = Child(panel, "Stars", {0.f, 100.f});
    // Pointers to the popup's ten named fields let the loop fill them by index. Both arrays must
    // stay in star order, as the same index also gives each star its name and its place.
    Ref<Button>* buttons[] = {&popup->btnStar1, &popup->btnStar2, &popup->btnStar3, &popup->btnStar4, &popup->btnStar5};
    Ref<Image>* images[] = {&popup->imgStar1, &popup->imgStar2, &popup->imgStar3, &popup->imgStar4, &popup->imgStar5};
    for (int i = 0; i < 5; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The x positions come out as -240, -120, 0, 120 and 240, so the row is centred on its
        // parent.
        auto button = MakeButton(stars, "BtnStar" + std::to_string(i + 1), "", {-240.f + 120.f * static_cast<float>(i), 0.f});
        button->GetComponent<Image>()->sprite = "star_off";
        // The lit star lies over the button's dark one and starts hidden. It lets the pointer
        // through, so a press on a lit star still reaches the button.
        auto lit = Child(button->gameObject(), "Star")->AddComponent<Image>();
        lit->sprite = "star_on";
        lit->raycastTarget = false;
        lit->GetGameObject().SetActive(false);
        *buttons[index] = button;
        *images[index] = lit;
    }
    popup->btnRate = MakeButton(panel, "BtnRate", "Rate", {150.f, -200.f});
    popup->btnNoThanks = MakeButton(panel, "BtnNoThanks", "No, Thanks", {-150.f, -200.f});
    return root;
}

Ref<GameObject> BuildPopupNoInternet() {
    auto root = GameObject::Create("PopupNoInternet");
    root->AddComponent<Platform::Canvas>()->sortingOrder = kNoInternetOrder;
    auto popup = root->AddComponent<PopupNoInternet>();
    // Only this child is switched off. The root stays active so that the popup's Awake and Update
    // run while nothing is shown; Update is what closes the message when the network returns.
    auto content = Child(root, "Content");
    content->SetActive(false);  // its users open it with Show
    content->AddComponent<Image>()->sprite = "popup_panel";
    popup->content = content->AddComponent<UIElement>();
    popup->content->localTweenShow = ShowTween(content);
    Label(content, "Text", PopupNoVideo::kNoInternetText);
    return root;
}

// Builds either switch from the same parts. The type decides which group of fields, sound or
// music, gets the icon, the knob and the sprite names; the other group is left unset.
Ref<SwitchToggle> MakeSwitch(const Ref<GameObject>& parent, std::string name, ToggleType type, Vector2 position) {
    auto object = Child(parent, std::move(name), position);
    auto background = object->AddComponent<Image>();
    auto toggle = object->AddComponent<Platform::Toggle>();
    auto icon = Child(object, "Icon", {-160.f, 0.f})->AddComponent<Image>();
    icon->raycastTarget = false;
    auto knob = Child(object, "Handle", {40.f, 0.f});
    auto knobImage = knob->AddComponent<Image>();
    knobImage->raycastTarget = false;
    auto status = Label(object, "Status", "ON", {-30.f, 0.f});

    auto sw = object->AddComponent<SwitchToggle>();
    sw->toggleType = type;
    sw->handle = knob->transformRef();
    sw->statusTxt = status->GetGameObject().transformRef();
    sw->background = background;
    sw->backgroundOn = "switch_bg_on";
    sw->backgroundOff = "switch_bg_off";
    if (type == ToggleType::Sound) {
        sw->iconSoundHandle = icon;
        sw->soundHandle = knobImage;
        sw->iconSoundHandleOn = "icon_sound_on";
        sw->iconSoundHandleOff = "icon_sound_off";
        sw->soundOn = "sound_on";
        sw->soundOff = "sound_off";
    } else {
        sw->iconMusicHandle = icon;
        sw->musicHandle = knobImage;
        sw->iconMusicHandleOn = "icon_music_on";
        sw->iconMusicHandleOff = "icon_music_off";
        sw->musicOn = "music_on";
        sw->musicOff = "music_off";
    }
    // Added once the switch's fields are filled, and it holds a checked reference, so a change
    // after the switch is gone is ignored.
    toggle->onValueChanged.AddPersistentListener([sw](bool on) { if (sw) sw->OnSwitch(on); });
    return sw;
}

// Here the root is the panel itself and has no canvas, unlike the two popups above, so an instance
// must be placed under an existing canvas to be drawn.
Ref<GameObject> BuildPopupSetting() {
    auto root = GameObject::Create("PopupSetting");
    root->AddComponent<Image>()->sprite = "setting_panel";
    auto popup = root->AddComponent<PopupSetting>();
    popup->content = root->AddComponent<UIElement>();
    popup->content->localTweenShow = ShowTween(root);
    popup->txtVersion = Label(root, "TxtVersion", "", {0.f, -350.f});
    auto close = MakeButton(root, "BtnClose", "", {380.f, 500.f});
    close->onClick.AddPersistentListener([popup] { if (popup) popup->Close(); });
    MakeSwitch(root, "ToggleSound", ToggleType::Sound, {0.f, 150.f});
    MakeSwitch(root, "ToggleMusic", ToggleType::Music, {0.f, -50.f});
    return root;
}

}  // namespace

// Hands over the builder functions without running them. It has to be called before the first load
// of either path; the paths are constants of the classes, so a load by the same constant finds its
// builder.
void RegisterPopupTemplates() {
    Platform::Resources::Register(PopupNoInternet::kTemplatePath, BuildPopupNoInternet);
    Platform::Resources::Register(GameManager::kRatePopupPath, BuildPopupRateApp);
}

// Not registered under a path: whoever needs the settings popup holds this template and
// instantiates it.
Platform::Template PopupSettingTemplate() { return Platform::Template("UI/PopupSetting", BuildPopupSetting); }

// The checker and the popup are two objects side by side, so the checker stays active while the
// popup is hidden. The returned object is the checker; the popup is reached through its
// _uiElement.
Ref<GameObject> BuildCheckVersion(Ref<GameObject> canvas) {
    auto object = Child(canvas, "CheckVersion");
    auto check = object->AddComponent<CheckVersion>();
    auto popup = Child(canvas, "PopupUpdate");
    popup->SetActive(false);
    popup->AddComponent<Image>()->sprite = "popup_panel";
    popup->AddComponent<PanelCheckVersion>();
    check->_uiElement = popup->AddComponent<UIElement>();
    check->_uiElement->localTweenShow = ShowTween(popup);
    Label(popup, "Text", "A new version is available.", {0.f, 100.f});
    auto update = MakeButton(popup, "BtnUpdate", "Update", {0.f, -150.f});
    update->onClick.AddPersistentListener([check] { if (check) check->GotoStore(); });
    return object;
}

// The root with the component stays active and only Content is hidden. The text starts empty,
// because the message is not fixed here as it is in the no-internet popup.
Ref<GameObject> BuildPopupNoVideo(Ref<GameObject> canvas) {
    auto root = Child(canvas, "PopupNoVideo");
    auto popup = root->AddComponent<PopupNoVideo>();
    auto content = Child(root, "Content");
    content->SetActive(false);
    content->AddComponent<Image>()->sprite = "popup_panel";
    popup->content = content->AddComponent<UIElement>();
    popup->content->localTweenShow = ShowTween(content);
    popup->contentTxt = Label(content, "Text", "");
    auto close = MakeButton(content, "BtnClose", "OK", {0.f, -150.f});
    close->onClick.AddPersistentListener([popup] { if (popup) popup->Close(); });
    return root;
}

}  // namespace Plumvale
