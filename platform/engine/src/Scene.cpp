/*
 * Forwards scene queries and loads to the current engine, which holds the build list, the active
 * scene and the loaded event. A build index is a position in that list, so SetBuildList has to
 * come before lookups and loads. Loads are checked here, then queued with the engine; the async
 * forms also hand back an operation, or null when the check fails.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"

namespace Platform {

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const { return Engine::Current().RootObjects(handle); }

void SceneManager::SetBuildList(std::vector<SceneInfo> scenes) { Engine::Current().buildList = std::move(scenes); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildList.size()); }

int SceneManager::BuildIndexOf(const std::string& name) {
    const auto& list = Engine::Current().buildList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first match wins: with the names A, B, A, looking up A gives 0.
        if (list[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& SceneManager::NameOf(int buildIndex) {
    // The result is a reference, so the name returned for an index out of range has to outlive the
    // call; hence the static.
    static const std::string kNone;
    const auto& list = Engine::Current().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return kNone;
    return list[static_cast<std::size_t>(buildIndex)].name;
}

namespace {
bool ValidIndex(int buildIndex) {
    if (buildIndex >= 0 && buildIndex < SceneManager::sceneCountInBuildSettings()) return true;
    Debug::LogError("SceneManager: no scene at build index " + std::to_string(buildIndex));
    return false;
}
int IndexOrLog(const std::string& name) {
    const int index = SceneManager::BuildIndexOf(name);
    if (index < 0) Debug::LogError("SceneManager: scene '" + name + "' is not in the build list");
    return index;
}
}  // namespace

void SceneManager::LoadScene(int buildIndex) {
    if (ValidIndex(buildIndex)) Engine::Current().QueueSceneLoad(buildIndex, nullptr);
}

void SceneManager::LoadScene(const std::string& name) {
    const int index = IndexOrLog(name);
    if (index >= 0) LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!ValidIndex(buildIndex)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Set before queuing, so the engine receives an operation that already knows its scene.
    op->buildIndex_ = buildIndex;
    Engine::Current().QueueSceneLoad(buildIndex, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = IndexOrLog(name);
    return index >= 0 ? LoadSceneAsync(index) : nullptr;
}

Scene SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

Event<Scene>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded; }

void DontDestroyOnLoad(Ref<GameObject> object) {
    if (object) Engine::Current().MarkPersistent(*object);
}

}  // namespace Platform
