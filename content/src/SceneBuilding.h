#pragma once
// Small helpers the scene builders share: objects placed under a parent as the editor would.

#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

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

}  // namespace Plumvale::Content
