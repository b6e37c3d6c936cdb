/*
 * Builds a skeleton and its animation state from the assigned data on first need, then advances
 * that state on Update. Initialize does the building; Awake, Update and the two accessors call it
 * while initialized_ is false and data is set, so it does not matter which of them runs first.
 */
#include "platform/skeleton/SkeletonGraphic.h"

#include "platform/engine/Time.h"

namespace Platform {

void SkeletonGraphic::Initialize(bool overwrite) {
    // Data swapped since the last build forces a rebuild even without overwrite.
    if (!overwrite && initialized_ && skeleton_.data() == skeletonData) return;
    skeleton_ = Skeleton(skeletonData);
    state_ = AnimationState(skeletonData);
    initialized_ = true;
    if (!skeletonData) return;
    // The slots go back to the setup pose only when SetSkin returns true; otherwise they are left
    // alone.
    if (!initialSkinName.empty() && skeleton_.SetSkin(initialSkinName)) skeleton_.SetSlotsToSetupPose();
    if (!startingAnimation.empty()) state_.SetAnimation(0, startingAnimation, startingLoop);
}

Skeleton& SkeletonGraphic::skeleton() {
    if (!initialized_ && skeletonData) Initialize(false);
    return skeleton_;
}

AnimationState& SkeletonGraphic::animationState() {
    if (!initialized_ && skeletonData) Initialize(false);
    return state_;
}

float SkeletonGraphic::GetMaterialFloat(std::string_view name, float fallback) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Color SkeletonGraphic::GetMaterialColor(std::string_view name, Color fallback) const {
    const auto it = colors_.find(name);
    return it == colors_.end() ? fallback : it->second;
}

void SkeletonGraphic::Awake() {
    if (skeletonData && !initialized_) Initialize(false);
}

void SkeletonGraphic::Update() {
    if (!initialized_) {
        if (!skeletonData) return;
        Initialize(false);
    }
    state_.Update(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

std::string SkeletonGraphic::Describe() const {
    if (!enabled()) return {};
    // Before the first build the name comes from the assigned data, while skin and animation read
    // "(none)".
    const std::shared_ptr<const SkeletonData>& data = initialized_ ? skeleton_.data() : skeletonData;
    if (!data) return "skeleton (none)";
    const Skin* skin = initialized_ ? skeleton_.skin() : nullptr;
    const auto current = initialized_ ? state_.GetCurrent(0) : nullptr;
    return "skeleton " + data->name() + " skin " + (skin ? skin->DisplayName() : std::string("(none)")) + " anim " +
           (current ? current->animationName() : std::string("(none)"));
}

}  // namespace Platform
