#pragma once
// The tween players the editor authors on panels, cells and decorations, shared by the scene
// builders: a panel's show tween (played forward to open, backward to close), a one-shot pop, and
// endless loops for elements that keep moving while they are shown.

#include "framework/TweenAnimation.h"
#include "framework/TweenPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

namespace Plumvale::Content {

using VexaEngine::Tween::TweenPlayer;

inline VexaEngine::Tween::CustomizableInterpolator Ease(VexaEngine::Tween::Interpolator::Type type, float strength = 0.f) {
    VexaEngine::Tween::CustomizableInterpolator ease;
    ease.type = type;
    ease.strength = strength;
    return ease;
}

// A panel's show tween: it grows from 85 % with a small overshoot while it fades in. Played back,
// the same tracks shrink and fade it out before the panel deactivates.
inline Platform::Ref<TweenPlayer> PanelShowTween(const Platform::Ref<Platform::GameObject>& panel, float seconds = 0.25f) {
    using namespace VexaEngine::Tween;
    auto group = panel->GetComponent<Platform::CanvasGroup>();
    if (!group) group = panel->AddComponent<Platform::CanvasGroup>();
    auto player = panel->AddComponent<TweenPlayer>();
    player->SetDuration(seconds);
    auto& scale = player->AddAnimation<TweenScale>();
    scale.target = panel->transformRef();
    scale.from = {0.85f, 0.85f, 1.f};
    scale.to = {1.f, 1.f, 1.f};
    scale._interpolator = Ease(Interpolator::Type::Overshoot, 0.5f);
    auto& fade = player->AddAnimation<TweenCanvasGroupAlpha>();
    fade.target = group;
    fade.from = 0.f;
    fade.to = 1.f;
    fade.SetMaxNormalizedTime(0.6f);
    fade._interpolator = Ease(Interpolator::Type::Decelerate);
    return player;
}

// A one-shot scale from `from` to `to` (times the object's own scale of 1), for appearing and
// punching elements; Parabolic goes out to `to` and back to `from`.
inline Platform::Ref<TweenPlayer> ScaleTween(const Platform::Ref<Platform::GameObject>& object, float seconds, float from, float to,
                                             VexaEngine::Tween::Interpolator::Type ease) {
    using namespace VexaEngine::Tween;
    auto player = object->AddComponent<TweenPlayer>();
    player->SetDuration(seconds);
    auto& scale = player->AddAnimation<TweenScale>();
    scale.target = object->transformRef();
    scale.from = {from, from, 1.f};
    scale.to = {to, to, 1.f};
    scale._interpolator = Ease(ease);
    return player;
}

// Plays from the start whenever the object is shown (or the component enabled) and keeps going
// back and forth while it is: a breathing scale.
inline Platform::Ref<TweenPlayer> PulseLoop(const Platform::Ref<Platform::GameObject>& object, float seconds, float to) {
    using namespace VexaEngine::Tween;
    auto player = ScaleTween(object, seconds, 1.f, to, Interpolator::Type::AccelerateDecelerate);
    player->wrapMode = WrapMode::PingPong;
    player->arrivedAction = ArrivedAction::KeepPlaying;
    player->runOnEnable = true;
    return player;
}

// A steady turn about z while shown, `degrees` per lap.
inline Platform::Ref<TweenPlayer> SpinLoop(const Platform::Ref<Platform::GameObject>& object, float seconds, float degrees) {
    using namespace VexaEngine::Tween;
    auto player = object->AddComponent<TweenPlayer>();
    player->SetDuration(seconds);
    auto& turn = player->AddAnimation<TweenEulerAngles>();
    turn.target = object->transformRef();
    turn.from = 0.f;
    turn.to = degrees;
    player->wrapMode = WrapMode::Loop;
    player->arrivedAction = ArrivedAction::KeepPlaying;
    player->runOnEnable = true;
    return player;
}

}  // namespace Plumvale::Content
