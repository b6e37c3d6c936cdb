#pragma once
// The UI component that draws a skeleton: its skeleton data, the posed skeleton, its animation
// tracks, and the material parameters the game sets ("_FillPhase"). Colour and alpha are the
// graphic's `color`. The tracks advance in Update by the scaled frame time (or the unscaled one),
// only while the component is enabled on an active object.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/ui/UI.h"

namespace Platform {

class SkeletonGraphic : public Graphic {
public:
    // Scene data.
    std::shared_ptr<const SkeletonData> skeletonData;
    std::string initialSkinName;    // worn after each initialisation; empty: none
    std::string startingAnimation;  // set on track 0 after each initialisation; empty: none
    bool startingLoop = false;
    bool unscaledTime = false;

    SkeletonGraphic() = default;
    SkeletonGraphic(const SkeletonGraphic&) = default;

    // Builds a fresh skeleton and fresh tracks from `skeletonData`. Without `overwrite`, a graphic
    // already built for the same data is left as it is.
    void Initialize(bool overwrite);
    bool IsValid() const { return skeletonData != nullptr; }

    // Built on first use when the data is set.
    Skeleton& skeleton();
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& animationState();
    const AnimationState& animationState() const { return state_; }

    void SetMaterialFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetMaterialFloat(std::string_view name, float fallback = 0.f) const;
    void SetMaterialColor(const std::string& name, Color value) { colors_[name] = value; }
    Color GetMaterialColor(std::string_view name, Color fallback = Color::White()) const;

    // "skeleton <data> skin <skin> anim <track 0>"; nothing while disabled.
    std::string Describe() const override;

    void Awake() override;
    void Update() override;

private:
    Skeleton skeleton_;
    AnimationState state_;
    bool initialized_ = false;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace Platform
