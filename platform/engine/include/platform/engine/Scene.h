#pragma once
// Scenes: a build list of named builders. Loading is single mode: the objects of the loaded scene
// go, those marked to survive stay. A load asked for during a frame happens at that frame's scene
// activation stage; an asynchronous load reports progress and holds at 0.9 until activation is
// allowed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace Platform {

struct SceneInfo {
    std::string name;
    std::function<void()> build;  // creates the scene's objects and wires their fields
};

struct Scene {
    int handle = -1;
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return handle > 0; }
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<> completed;

private:
    friend class SceneManager;
    friend class Engine;
    float progress_ = 0.f;
    bool done_ = false;
    int buildIndex_ = -1;
};

class SceneManager {
public:
    static void SetBuildList(std::vector<SceneInfo> scenes);
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(const std::string& name);  // -1 when not in the build list
    static const std::string& NameOf(int buildIndex);

    // An unknown index or name logs an error and loads nothing.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();

    static Event<Scene>& sceneLoaded();
};

// Marks the root of `object`'s hierarchy to survive scene loads.
void DontDestroyOnLoad(Ref<GameObject> object);

}  // namespace Platform
