#pragma once
// A camera: a behaviour that marks its object as a point of view. The engine draws nothing
// through it; code looks cameras up by name and switches them on and off.

#include <vector>

#include "platform/engine/GameObject.h"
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
};

}  // namespace Platform
