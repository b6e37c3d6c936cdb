#pragma once
// A camera turns a point on the screen into the world it looks at. UI is authored in screen
// pixels: a root canvas places its children so that their world positions are screen pixels, so
// the screens' cameras are identities and world units are screen pixels.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Platform {

class Camera : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // x and y in screen pixels; z is kept.
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return screen; }
    Vector3 WorldToScreenPoint(Vector3 world) const { return world; }
};

}  // namespace Platform
