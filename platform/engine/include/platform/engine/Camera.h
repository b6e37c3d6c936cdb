#pragma once
// A camera: a behaviour that marks its object as a point of view and turns a point on the screen
// into the world it looks at. The engine draws nothing through it; code looks cameras up by name
// and switches them on and off. UI is authored in screen pixels: a root canvas places its children
// so that their world positions are screen pixels, so the screens' cameras are identities and
// world units are screen pixels.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace Platform {

class Camera : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // The enabled cameras on active objects, in creation order.
    static std::vector<Ref<Camera>> allCameras() {
        std::vector<Ref<Camera>> out;
        for (auto& camera : FindObjectsOfType<Camera>()) {
            if (camera->enabled()) out.push_back(camera);
        }
        return out;
    }

    // x and y in screen pixels; z is kept.
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return screen; }
    Vector3 WorldToScreenPoint(Vector3 world) const { return world; }
};

}  // namespace Platform
