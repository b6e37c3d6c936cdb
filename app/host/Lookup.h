#pragma once
// How commands name objects: a "/"-separated path from a scene root ("Canvas/PopupSetting/
// BtnClose"), or a bare name that only one active object has. Roots of the active scene come
// first, then the set that survives scene loads.

#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"

namespace Host {

struct Lookup {
    Platform::Ref<Platform::GameObject> object;
    std::string error;  // why nothing was found: missing, or ambiguous with the candidates' paths
    explicit operator bool() const { return static_cast<bool>(object); }
};

// A path finds inactive objects too. A bare name is looked for among active objects; when none
// has it, a single inactive object of that name is found (so "expect inactive" and a clear "is
// inactive" work by name). Two candidates where one is wanted is an error.
Lookup FindObject(std::string_view name);

// The path from the object's scene root, as FindObject takes it.
std::string PathOf(const Platform::GameObject& object);

}  // namespace Host
