#pragma once
// Small scene widgets: a colour group, a scale-in effect, a tablet canvas match, the click sound,
// a spinner, a sprite picker and a style switch that plays feedback actions by name.

#include <string>
#include <vector>

#include "framework/TimeGroups.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// Applies one colour to a set of graphics, each time it is set and each time the component is
// enabled. With `mul`, each graphic gets its own first-seen colour times `color`, so repeated
// applications never compound.
class GroupColorUI : public Platform::Behaviour {
public:
    struct CachedColor {
        Platform::Ref<Platform::Graphic> key;
        Platform::Color color;
    };

    std::vector<Platform::Ref<Platform::Graphic>> graphics;
    bool mul = false;
    Platform::Color color = Platform::Color::White();
    std::vector<CachedColor> cacheColor;

    Platform::Color Color() const { return color; }
    void SetColor(Platform::Color value);

    void OnEnable() override { Apply(); }

private:
    void Apply();
};

// When enabled: own scale to `scaleInit`, then `root` scales to `scaleOpen` after `delayOpen`.
class Appear : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> root;  // its own transform when not set
    Platform::Ease easingOpen = Platform::kDefaultEase;
    float duration = 0.3f;
    float delayOpen = 0.f;
    Platform::Vector3 scaleInit = Platform::Vector3::Zero();
    Platform::Vector3 scaleOpen = Platform::Vector3::One();
    Platform::Tween tween;

    void Open();

    void OnEnable() override;
    void OnDisable() override { tween.Kill(); }
};

// On a tablet, matches the canvas by `iPadMatch` instead of its authored width-or-height match.
class CanvasRatio : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Canvas> canvasScaler;
    float iPadMatch = 1.f;
    void Awake() override;
};

// Turns its transform about the y axis at 100 degrees per second of scaled time.
class Rotate : public Platform::Behaviour {
public:
    Platform::Vector3 angle;
    void Start() override;
    void Update() override;
};

// Plays the sound group "ui_click" when the button on its object is clicked. A copy of a started
// button (a list cell made from its prototype) brings the original's listener along; the copy
// drops it, so one click plays one sound.
class SoundClickButton : public Platform::Behaviour {
public:
    static constexpr const char* kSoundGroup = "ui_click";
    void ClickSound();
    void Start() override;

private:
    Platform::Event<>::Id listener_ = 0;
};

}  // namespace Plumvale

namespace VexaEngine::Core {

// Shows one of its frames on the image of its object.
class ImageSpritePicker : public Platform::Behaviour {
public:
    std::vector<std::string> frames;
    bool isPixelPerfect = false;
    Platform::Ref<Platform::Image> cacheImage;

    // A position outside `frames` leaves the sprite as it was.
    void setFrameIndex(int index);
    // Frame 1 for true, 0 for false, when the list has more entries than the flag's value.
    void setFrameIndex(bool on);

private:
    Platform::Ref<Platform::Image> image();
    void Fit();
};

class FeedBackAction : public VexaEngine::Timer::TimeControlBehavior {
public:
    Platform::Event<> onPlayEvent;
    Platform::Event<> onStopEvent;
    void Play() { onPlayEvent.Invoke(); }
    void Stop() { onStopEvent.Invoke(); }
};

}  // namespace VexaEngine::Core

namespace Plumvale {

struct VariantStyleInfo {
    std::string styleName;
    Platform::Ref<VexaEngine::Core::FeedBackAction> feedBackAction;
};

class VariantStyleObject : public Platform::Behaviour {
public:
    std::vector<VariantStyleInfo> datas;
    // Plays the feedback action of the first entry with that exact name; no entry, nothing.
    void ExecuteStyle(const std::string& styleName);
};

}  // namespace Plumvale
