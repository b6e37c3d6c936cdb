/*
 * Small independent components for screens and scenes, driven by the engine's Awake, OnEnable,
 * Start and Update or by direct calls. Most tolerate a missing reference by doing nothing.
 */
#include "game/common/Widgets.h"

#include "TevoSDK/ScreenUtils.h"
#include "platform/engine/Time.h"
#include "platform/media/Audio.h"

namespace Plumvale {

void CanvasRatio::Awake() {
    if (!canvasScaler || !Tevo::ScreenUtils::IsTablet()) return;
    canvasScaler->matchWidthOrHeight = iPadMatch;
    canvasScaler->ApplyScale();
}

void Rotate::Start() { angle = transform().localEulerAngles(); }

void Rotate::Update() {
    // Scaling by frame time keeps the speed at 100 degrees per second: a 0.02 s frame adds 2.
    angle.y += 100.f * Platform::Time::deltaTime();
    transform().SetLocalEulerAngles(angle);
}

void GroupColorUI::SetColor(Platform::Color value) {
    color = value;
    Apply();
}

void GroupColorUI::Apply() {
    for (const auto& graphic : graphics) {
        if (!graphic) continue;
        if (!mul) {
            graphic->color = color;
            continue;
        }
        const CachedColor* cached = nullptr;
        for (const auto& entry : cacheColor) {
            if (entry.key == graphic) {
                cached = &entry;
                break;
            }
        }
        // The graphic's own colour is stored before its first tint, so repeated calls don't
        // compound: 0.5 tinted by 0.5 stays 0.25 instead of dropping to 0.125.
        if (!cached) {
            cacheColor.push_back({graphic, graphic->color});
            cached = &cacheColor.back();
        }
        const Platform::Color own = cached->color;
        graphic->color = {own.r * color.r, own.g * color.g, own.b * color.b, own.a * color.a};
    }
}

void Appear::OnEnable() {
    if (!root) root = gameObject()->transformRef();
    transform().localScale = scaleInit;
    Open();
}

void Appear::Open() {
    // Stops the previous tween first, so re-enabling never leaves two of them driving one scale.
    tween.Kill();
    if (!root) return;
    tween = Platform::Tweens::Scale(root, scaleOpen, duration).SetEase(easingOpen).SetDelay(delayOpen);
}

void SoundClickButton::ClickSound() { Platform::SoundLibrary::PlayGroup(kSoundGroup); }

void SoundClickButton::Start() {
    auto button = GetComponent<Platform::Button>();
    if (!button) return;
    // Drops the earlier listener so that a repeated Start doesn't play the sound twice per click.
    if (listener_) button->onClick.RemoveListener(listener_);
    Platform::Ref<SoundClickButton> self(this);
    listener_ = button->onClick.AddListener([self] {
        if (self) self->ClickSound();
    });
}

void VariantStyleObject::ExecuteStyle(const std::string& styleName) {
    for (const auto& entry : datas) {
        if (entry.styleName != styleName) continue;
        if (entry.feedBackAction) entry.feedBackAction->Play();
        // The first entry with the name wins, even when it has no action; an unknown name does
        // nothing.
        return;
    }
}

}  // namespace Plumvale

namespace VexaEngine::Core {

Platform::Ref<Platform::Image> ImageSpritePicker::image() {
    // A failed lookup isn't remembered, so the next call tries again.
    if (!cacheImage) cacheImage = GetComponent<Platform::Image>();
    return cacheImage;
}

void ImageSpritePicker::Fit() {
    if (isPixelPerfect && image()) image()->SetNativeSize();
}

void ImageSpritePicker::setFrameIndex(int index) {
    // An index outside the list keeps the current sprite, yet Fit still runs.
    if (index >= 0 && static_cast<std::size_t>(index) < frames.size() && image()) {
        image()->sprite = frames[static_cast<std::size_t>(index)];
    }
    Fit();
}

void ImageSpritePicker::setFrameIndex(bool on) {
    const std::size_t wanted = on ? 1 : 0;
    // True needs at least two frames; with one, the sprite stays as it is.
    if (frames.size() > wanted && image()) image()->sprite = frames[wanted];
    Fit();
}

}  // namespace VexaEngine::Core
