#pragma once
// The game as the editor would hand it to the engine: the build list of scenes and the templates.

#include "platform/engine/GameObject.h"

namespace Plumvale::Content {

// Sets the current engine's build list and registers the templates. Call once per engine,
// before the first scene loads.
void RegisterGame();

// The services object (bootstrap, analytics, remote configuration, consent) of the first scene.
Platform::Ref<Platform::GameObject> BuildServices();

}  // namespace Plumvale::Content
