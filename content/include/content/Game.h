#pragma once
// The game as the editor would hand it to the engine: the build list of scenes and the templates.

#include "platform/engine/GameObject.h"

namespace Plumvale::Content {

// Sets the current engine's build list and registers the templates. Call once per engine,
// before the first scene loads.
void RegisterGame();

// The services object (bootstrap, analytics, remote configuration, consent) of the first scene.
Platform::Ref<Platform::GameObject> BuildServices();

// The game manager of the first scene, wired to the loaded configuration assets; it survives
// scene loads, so only the first scene makes it.
Platform::Ref<Platform::GameObject> BuildGameManager();

// The reminders object (notification manager and daily reminders) of the first scene; it survives
// scene loads.
Platform::Ref<Platform::GameObject> BuildNotifications();

// The start-up screen (with the age question) and the cross-scene loader of the first scene.
void BuildLoadingScreen();

// The "Home" scene: the home monster, the play, settings and party buttons.
void BuildHome();

// The "Gameplay" scene: the monster, the step bar and food tabs, the select and offer popups.
void BuildGameplay();

}  // namespace Plumvale::Content
