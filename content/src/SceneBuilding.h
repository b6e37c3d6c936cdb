#pragma once
// Small helpers the scene builders share: objects placed under a parent as the editor would.

#include <string>
#include <utility>

#include "game/common/AudioManager.h"
#include "game/common/Widgets.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Audio.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

// A component of the same object, looked up once and kept while it lives, for behaviours that
// read it every frame. A copy (Instantiate) starts empty and looks at its own object afresh.
template <class T>
class SiblingRef {
public:
    SiblingRef() = default;
    SiblingRef(const SiblingRef&) {}
    SiblingRef& operator=(const SiblingRef&) {
        ref_ = {};
        return *this;
    }
    const Platform::Ref<T>& Get(const Platform::Component& self) {
        if (!ref_) ref_ = self.GetComponent<T>();
        return ref_;
    }

private:
    Platform::Ref<T> ref_;
};

inline Platform::Ref<Platform::GameObject> Child(const Platform::Ref<Platform::GameObject>& parent, std::string name,
                                                 Platform::Vector2 position = {}) {
    auto object = Platform::GameObject::Create(std::move(name), parent);
    object->transform().SetAnchoredPosition(position);
    return object;
}

inline Platform::Ref<Platform::GameObject> Hidden(const Platform::Ref<Platform::GameObject>& parent, std::string name,
                                                  Platform::Vector2 position = {}) {
    auto object = Child(parent, std::move(name), position);
    object->SetActive(false);
    return object;
}

inline Platform::Ref<Platform::Image> Picture(const Platform::Ref<Platform::GameObject>& parent, std::string name,
                                              std::string sprite, Platform::Vector2 position = {}) {
    auto image = Child(parent, std::move(name), position)->AddComponent<Platform::Image>();
    image->sprite = std::move(sprite);
    return image;
}

// A label that lets the pointer through to what is below it.
inline Platform::Ref<Platform::Text> Label(const Platform::Ref<Platform::GameObject>& parent, std::string name,
                                           std::string text, Platform::Vector2 position = {}) {
    auto label = Child(parent, std::move(name), position)->AddComponent<Platform::Text>();
    label->text = std::move(text);
    label->raycastTarget = false;
    return label;
}

// A scene's root canvas, matched to the screen; on a tablet it matches by height.
inline Platform::Ref<Platform::Canvas> SceneCanvas(const Platform::Ref<Platform::GameObject>& root) {
    auto canvas = root->AddComponent<Platform::Canvas>();
    root->AddComponent<CanvasRatio>()->canvasScaler = canvas;
    return canvas;
}

// Every button of the game clicks audibly.
inline Platform::Ref<Platform::Button> ClickingButton(const Platform::Ref<Platform::GameObject>& object) {
    auto button = object->AddComponent<Platform::Button>();
    object->AddComponent<SoundClickButton>();
    return button;
}

// The scene's music player: one looping source and the win clips it draws from (one for now,
// so that what plays does not hang on every random draw before it).
inline Platform::Ref<AudioManager> MusicPlayer() {
    auto go = Platform::GameObject::Create("AudioManager");
    auto source = go->AddComponent<Platform::AudioSource>();
    source->loop = true;
    auto music = go->AddComponent<AudioManager>();
    music->audioSource = source;
    music->winClip = {Platform::AudioClip{"Audio/Music/win_1", 32.f}};
    return music;
}

}  // namespace Plumvale::Content
