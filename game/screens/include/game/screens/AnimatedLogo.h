#pragma once
// The splash logo: plays its appear animation once, then loops its idle animation, on the
// skeletal UI graphic of its own object.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/skeleton/SkeletonGraphic.h"

namespace Plumvale {

class AnimatedLogo : public Platform::Behaviour {
public:
    // Editor data.
    std::string appearAnimation;
    std::string idleAnimation;
    float appearSpeed = 1.f;
    float idleSpeed = 1.f;

    Platform::Ref<Platform::SkeletonGraphic> logoAnim;  // taken from the own object at start

    void Start() override;

private:
    Platform::Routine PlayAnimations();
};

}  // namespace Plumvale
