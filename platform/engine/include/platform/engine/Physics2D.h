#pragma once
// 2D hit tests against colliders sorted into named layers. A collider is its object's rectangle
// in world units (Transform::WorldRect). Only colliders of the asked layer are seen, so a
// full-screen picture or button drawn above them never wins a hit test.

#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Platform {

class BoxCollider2D : public Behaviour {
public:
    std::string layer = "Default";

    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;
};

struct Physics2D {
    // A ray of zero length at `point`: the enabled collider of `layer` on an active object whose
    // rectangle holds the point, the one drawn last (later siblings above earlier ones) when
    // several do; an empty Ref when none does.
    static Ref<BoxCollider2D> OverlapPoint(Vector2 point, std::string_view layer);
};

}  // namespace Platform
