/*
 * Covers the game with an overlay while a scene loads in the background. LoadScene shows the
 * overlay and starts a coroutine that fills the bar from the load's progress, stretches the wait
 * to kMinLoading, lets the scene activate and plays the exit tween. When that tween arrives, the
 * overlay is hidden and the tweens tied to this object are killed. A failed load or a missing exit
 * tween takes the same way out at once.
 */
#include "game/screens/SceneLoader.h"

#include <string>
#include <utility>

#include "LoadingDots.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace Plumvale {

using Platform::Time;

const char* ToString(SceneName scene) {
    switch (scene) {
        case SceneName::Home: return "Home";
        case SceneName::Gameplay: return "Gameplay";
    }
    return "Unknown";
}

// The load in progress and the exit listener are not copied, as they belong to the source object.
// A copy adds its own listener at its first exit.
SceneLoader::SceneLoader(const SceneLoader& other)
    : VexaEngine::Core::PersistentSingleton<SceneLoader>(other),
      BG(other.BG),
      text(other.text),
      processLoading(other.processLoading),
      tweenNextScene(other.tweenNextScene),
      time(other.time) {}

void SceneLoader::SetFill(float value) {
    if (processLoading) processLoading->SetFillAmount(value);
}

void SceneLoader::PlayTextAnim() { detail::StartDotsTween(*this, &SceneLoader::time, text); }

void SceneLoader::LoadScene(SceneName scene, std::function<void()> after, std::function<void()> before) {
    SetFill(0.f);
    if (BG) BG->SetActive(true);
    // Runs before the load starts, while after is handed to the coroutine and runs at its very
    // end.
    if (before) before();
    if (auto group = GetComponent<Platform::CanvasGroup>()) group->alpha = 1.f;
    if (!StartCoroutine(LoadSceneAsync(scene, std::move(after)))) {
        Platform::Debug::LogError(std::string("SceneLoader: inactive; scene ") + ToString(scene) + " is not loaded");
    }
}

Platform::Routine SceneLoader::LoadSceneAsync(SceneName scene, std::function<void()> after) {
    PlayTextAnim();
    const auto op = Platform::SceneManager::LoadSceneAsync(ToString(scene));
    async = op;
    if (!op) {
        // The scene manager has logged why; take the overlay away rather than cover the game.
        OnExitArrived();
        co_return;
    }
    // Holds the new scene back until the bar is full. Progress then stops at 0.9, which is the
    // value the next loop waits for.
    op->allowSceneActivation = false;
    const double timeStart = Time::realtimeSinceStartup();
    std::optional<float> remainTime;
    float timeLoading = 0.f;

    while (!remainTime) {
        SetFill(op->progress());
        // If kMinLoading were 3 and the load took 1.2 seconds, 1.8 seconds would remain. A slower
        // load gives a negative rest, and the loop below then ends on its first pass.
        if (op->progress() >= 0.9f) remainTime = kMinLoading - static_cast<float>(Time::realtimeSinceStartup() - timeStart);
        co_await Platform::NextFrame{};
    }
    for (;;) {
        timeLoading += Time::deltaTime();
        if (timeLoading >= *remainTime) break;
        // A growing step each frame; the image clamps at 1.
        const float current = processLoading ? processLoading->fillAmount : 0.f;
        // The break above leaves only cases where *remainTime is greater than timeLoading, so the
        // divisor is above zero.
        SetFill(current + timeLoading / *remainTime * 0.1f);
        co_await Platform::NextFrame{};
    }
    SetFill(1.f);
    op->allowSceneActivation = true;
    PlayExit();
    // Runs as soon as activation is allowed and the exit has been started, without waiting for
    // either to finish.
    if (after) after();
}

void SceneLoader::PlayExit() {
    if (!tweenNextScene) {
        OnExitArrived();  // no exit to play: the overlay goes at once
        return;
    }
    // The listener is kept while the player stays the same and moved when another one is set.
    // Adding it at each exit would make OnExitArrived run several times per arrival.
    if (!exitListener_ || !(listenedPlayer_ == tweenNextScene)) {
        if (listenedPlayer_) listenedPlayer_->onForwardArrived().RemoveListener(exitListener_);
        const Platform::Ref<SceneLoader> self(this);
        exitListener_ = tweenNextScene->onForwardArrived().AddListener([self] {
            if (self) self->OnExitArrived();
        });
        listenedPlayer_ = tweenNextScene;
    }
    tweenNextScene->Play();
}

void SceneLoader::OnExitArrived() {
    if (BG) BG->SetActive(false);
    Platform::Tweens::Kill(Platform::TweenId(gameObject()));
}

}  // namespace Plumvale
