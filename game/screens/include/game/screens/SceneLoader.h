#pragma once
// The cross-scene loader: every scene change after start-up goes through LoadScene, which loads
// the scene behind an opaque overlay that stays at least 3 s and then plays the overlay's exit.
// One instance for the run (the first survives scene loads); callers reach it through
// Instance(), which makes an empty one when the scene holds none (it still loads, without an
// overlay).

#include <functional>
#include <memory>
#include <optional>

#include "framework/Singleton.h"
#include "framework/TweenPlayer.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// The scenes loaded by name; the name is the enum value's name.
enum class SceneName { Home = 0, Gameplay = 1 };
const char* ToString(SceneName scene);

class SceneLoader : public VexaEngine::Core::PersistentSingleton<SceneLoader> {
public:
    static constexpr float kMinLoading = 3.f;

    // Editor references; the loader's own object also carries the overlay's canvas group.
    Platform::Ref<Platform::GameObject> BG;
    Platform::Ref<Platform::Text> text;  // the "Loading" label
    Platform::Ref<Platform::Image> processLoading;
    Platform::Ref<VexaEngine::Tween::TweenPlayer> tweenNextScene;  // plays the overlay's exit

    std::shared_ptr<Platform::AsyncOperation> async;  // the latest load
    int time = 0;                                     // dots shown after "Loading"

    SceneLoader() = default;
    // A copy listens to its own exit player, once it loads something.
    SceneLoader(const SceneLoader& other);

    // `before` runs at once, before the overlay turns opaque; `after` runs in the frame in which
    // the new scene is allowed to activate (the scene itself arrives at that frame's end). Each
    // call starts its own load.
    void LoadScene(SceneName scene, std::function<void()> after = nullptr, std::function<void()> before = nullptr);
    // The endless "Loading" dots on the label, tagged with the loader's object.
    void PlayTextAnim();

private:
    Platform::Routine LoadSceneAsync(SceneName scene, std::function<void()> after);
    void SetFill(float value);
    void PlayExit();
    void OnExitArrived();

    // The exit player the arrival listener was added to, and the listener; added once per
    // player, not at every load, so one arrival runs it once.
    Platform::Ref<VexaEngine::Tween::TweenPlayer> listenedPlayer_;
    Platform::Event<>::Id exitListener_ = 0;
};

}  // namespace Plumvale
