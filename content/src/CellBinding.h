#pragma once
// Binding helpers for template cells: buttons wired to a component's operation through a weak
// reference, monster graphics and effects. The party templates share them from here.

#include <memory>
#include <string>
#include <utility>

#include "SceneBuilding.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Particles.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

// A button on `object` whose click runs `operation` on `target` while the target lives. The ref
// is copied with the template, so each copy calls its own component.
template <class T>
Platform::Ref<Platform::Button> BindButton(const Platform::Ref<Platform::GameObject>& object, const Platform::Ref<T>& target,
                                           void (T::*operation)()) {
    auto button = object->GetComponent<Platform::Button>();
    if (!button) button = ClickingButton(object);
    button->onClick.AddPersistentListener([target, operation] {
        if (target) (target.Get()->*operation)();
    });
    return button;
}

// A picture with a button, named for the scripts that tap it.
inline Platform::Ref<Platform::Button> PictureButton(const Platform::Ref<Platform::GameObject>& parent, std::string name,
                                                     std::string caption, Platform::Vector2 position,
                                                     Platform::Vector2 size = {160.f, 120.f}) {
    auto object = Child(parent, std::move(name), position);
    object->transform().sizeDelta = size;
    object->AddComponent<Platform::Image>()->sprite = "btn_" + object->name();
    auto button = ClickingButton(object);
    if (!caption.empty()) Label(object, "Caption", std::move(caption));
    return button;
}

inline Platform::Ref<Platform::SkeletonGraphic> Skeleton(const Platform::Ref<Platform::GameObject>& object,
                                                         std::shared_ptr<const Platform::SkeletonData> data) {
    auto graphic = object->AddComponent<Platform::SkeletonGraphic>();
    graphic->skeletonData = std::move(data);
    graphic->raycastTarget = false;
    return graphic;
}

inline Platform::Ref<Platform::ParticleSystem> Particles(const Platform::Ref<Platform::GameObject>& parent, std::string name) {
    return Child(parent, std::move(name))->AddComponent<Platform::ParticleSystem>();
}

}  // namespace Plumvale::Content
