#pragma once
// Sprites as the resource folders hold them: named images with a native size in pixels. A
// resource path holds the sprites sliced from one atlas; whoever builds the content registers
// them. Registrations live in the current engine. An Image shows a sprite by its name.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace Platform {

struct Sprite {
    std::string name;
    Vector2 size;  // native size in pixels
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

struct Sprites {
    // Registers (or replaces) the sprites at a resource path.
    static void Register(std::string path, std::vector<Sprite> sprites);
    // Every sprite at the path, in registration order; empty when nothing is registered there.
    static std::vector<Sprite> LoadAll(std::string_view path);
};

}  // namespace Platform
