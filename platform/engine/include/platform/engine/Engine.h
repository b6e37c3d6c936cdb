#pragma once
// The engine: owns every object, the clocks, the scenes, the routines, the main-thread queue, the
// device, the logger, and the per-engine statics that stand in for the game's singletons. One
// engine is current at a time; a test fixture makes a fresh one.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/DateTime.h"
#include "platform/engine/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace Platform {

class Template;
class ResourceRequest;

namespace detail {
std::size_t NextStaticIndex();
// A small number of its own for each type kept in an engine's statics, taken on first use.
template <class T>
std::size_t StaticIndex() {
    static const std::size_t index = NextStaticIndex();
    return index;
}
}  // namespace detail

struct EngineOptions {
    std::uint64_t seed = 1;
    std::string persistentDataPath;  // empty: no data folder
    DateTime wallClockStart = DateTime::FromParts(2026, 1, 5, 9, 0, 0, DateTime::Kind::Local);
    int utcOffsetMinutes = 0;
};

// Where in the frame a library's per-frame work runs. FrameEnd hooks run once the frame's work is
// done and InFrame() is false again: what waited for the frame's end is written out there.
enum class Stage { EarlyUpdate, Tweens, FrameEnd };

// A FIFO of actions run at a fixed point of each frame. Post may be called from any thread.
class MainThreadQueue {
public:
    static constexpr std::size_t kLikelyLoop = 10'000;
    void Post(std::function<void()> action);
    // Runs what was posted before this call; what those actions post runs next frame.
    void RunPending();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    // A vector, so that a frame with nothing posted allocates nothing.
    std::vector<std::function<void()>> actions_;
};

struct MainThread {
    static void Post(std::function<void()> action);
};

class RoutineScheduler {
public:
    enum class Phase { Frame, EndOfFrame };
    RoutineHandle Start(Ref<Component> owner, bool owned, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwnedBy(const Component* owner);
    void StopAll();
    void Resume(Phase phase);
    std::size_t Running() const;
    bool IsRunning(RoutineHandle handle) const;

private:
    struct Record {
        std::uint64_t id = 0;
        Ref<Component> owner;
        const Component* ownerRaw = nullptr;
        bool owned = false;
        Routine::Handle top;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };
    void Drive(Record& record, Routine::Handle h);
    void Kill(Record& record);
    void Sweep();
    std::vector<std::unique_ptr<Record>> records_;
    std::uint64_t nextId_ = 0;
    int depth_ = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return current_; }

    // Loads the first scene at once (by build index or name).
    void Start(int buildIndex = 0);
    void Start(const std::string& sceneName);

    // One frame of `realSeconds`; StepFrame uses the target frame rate.
    void Step(double realSeconds);
    void StepFrame();
    void StepFrames(int count);
    // Frames at the target frame rate until `seconds` of real time have passed.
    void StepSeconds(double seconds);
    // Real time passing with no frames (the app in the background).
    void AdvanceRealTime(double seconds);

    void EnterBackground();
    void EnterForeground();
    bool InBackground() const { return background_; }
    // True while Step runs the frame's stages (FrameEnd hooks excepted).
    bool InFrame() const { return inFrame_; }
    void Quit();
    // The operating system's low-memory warning, as the device would send it.
    void SignalLowMemory() { device_.lowMemory.Invoke(); }

    ClockState& clock() { return clock_; }
    DeviceState& device() { return device_; }
    Logger& log() { return log_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    RoutineScheduler& routines() { return routines_; }
    std::mt19937_64& random() { return random_; }

    RoutineHandle RunDetached(Routine routine) { return routines_.Start({}, false, std::move(routine)); }
    std::uint64_t AddStageHook(Stage stage, std::function<void()> hook);
    void RemoveStageHook(std::uint64_t id);

    // Per-engine storage for a type (created on first use, gone with the engine).
    template <class T>
    T& Static() {
        const std::size_t index = detail::StaticIndex<T>();
        if (index < staticsByIndex_.size() && staticsByIndex_[index]) return *static_cast<T*>(staticsByIndex_[index]);
        const std::type_index key(typeid(T));
        auto it = statics_.find(key);
        if (it == statics_.end()) it = statics_.emplace(key, std::make_shared<T>()).first;
        void* made = it->second.get();
        if (index >= staticsByIndex_.size()) staticsByIndex_.resize(index + 1, nullptr);
        staticsByIndex_[index] = made;
        return *static_cast<T*>(made);
    }

    // Objects created while a build scope is open wake (Awake, OnEnable) when the outermost
    // scope closes, as a scene or template would.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    // Walks.
    Ref<Component> FindFirstComponent(const std::function<bool(Component*)>& match) const;
    void ForEachActiveComponent(const std::function<void(Component*)>& fn) const;
    std::vector<Ref<GameObject>> RootObjects(int sceneHandle) const;
    std::vector<Ref<GameObject>> AllRootObjects() const;  // active scene first, then the surviving set
    std::size_t ObjectCount() const { return objects_.size(); }
    // Destroyed objects whose memory is not freed yet: nothing reaches them any more (their refs
    // are gone, their hooks have run); each frame frees a bounded number, the engine the rest.
    std::size_t BuriedCount() const { return graveyard_.size() - graveyardFreed_; }
    static constexpr std::size_t kFreedPerFrame = 64;

    // Wall clock.
    DateTime WallNow() const;
    void SetWallLocal(const DateTime& local);
    int utcOffsetMinutes = 0;

    // --- used by the engine's own types ---------------------------------------------------
    ObjectRegistry& registry() { return registry_; }
    std::uint64_t NextInstanceId() { return ++lastInstanceId_; }
    GameObject& CreateObject(std::string name, GameObject* parent);
    void OnComponentAttached(Component& component);
    void SetObjectActive(GameObject& object, bool active);
    void SetObjectParent(GameObject& object, GameObject* parent, int siblingIndex = -1);
    void SetBehaviourEnabled(Component& component, bool enabled);
    void RequestDestroy(GameObject& object);
    void RequestDestroy(Component& component);
    void MarkPersistent(GameObject& object);
    int ActiveSceneHandle() const { return activeScene_.handle; }

    // Scenes.
    std::vector<SceneInfo> buildList;
    Scene activeScene() const { return activeScene_; }
    Event<Scene> sceneLoaded;
    void QueueSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op);

    // Resources.
    std::map<std::string, std::function<Ref<GameObject>()>, std::less<>> templates;
    void QueueResourceRequest(std::shared_ptr<ResourceRequest> request);

private:
    friend class RoutineScheduler;
    void AdvanceClocks(double realSeconds);
    void RunStageHooks(Stage stage);
    void StartNewComponents();
    void CallUpdate();
    void CallLateUpdate();
    // The runnable entries of a frame walk's list as its last quiet walk found them.
    struct RunList {
        std::vector<std::uint32_t> indices;
        std::uint64_t epoch = ~std::uint64_t{0};  // the runnableEpoch_ they hold for; none at first
    };
    template <bool Late>
    void WalkListed(const std::vector<Component*>& list, RunList& run);
    void DestroyRequested();
    void ActivatePendingScene();
    void CompactComponents();
    void CompleteResourceRequests();

    void Wake(Component& c);
    void QueueStart(Component& c);
    void CallHook(Component& c, const char* hook, void (Component::*fn)());
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DisableComponent(Component& c);
    void LoadSceneNow(int buildIndex);
    void DestroyEverything();
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void FreeBuried(std::size_t budget);
    static bool AllAwoke(const GameObject& object);
    void UpdateHierarchyActive(GameObject& object);
    void Broadcast(const std::function<void(Component&)>& fn, const char* hook);

    static void MakeCurrent(Engine* engine);
    static Engine* current_;
    Engine* previous_ = nullptr;

    ObjectRegistry registry_;
    std::uint64_t lastInstanceId_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // each knows its index (GameObject::engineIndex_)
    // Destroyed objects waiting to be freed, oldest first; those before graveyardFreed_ are freed.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::size_t graveyardFreed_ = 0;
    std::vector<Ref<GameObject>> roots_;
    // Every component in creation order, and apart the ones whose class has an Update
    // (LateUpdate) of its own: the frame's walks go through those only. A gone component leaves a
    // null entry in each until the next compaction.
    std::vector<Component*> components_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    // Moves on whenever a listed component may have become runnable (listed, started, enabled,
    // activated) or the lists were compacted. Until it moves, a frame walk visits only the entries
    // its last quiet walk ran; losing runnability needs no step, as every entry is checked anyway.
    std::uint64_t runnableEpoch_ = 0;
    RunList updateRun_;
    RunList lateUpdateRun_;
    void ForgetComponent(Component& c);
    bool componentsDirty_ = false;
    std::vector<Ref<Component>> pendingStart_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingWake_;
    struct HierarchyScratch {
        std::vector<GameObject*> subtree;
        std::vector<std::pair<Ref<GameObject>, bool>> changed;
        std::vector<Ref<Component>> comps;
    };
    std::vector<std::unique_ptr<HierarchyScratch>> hierarchyScratch_;
    std::size_t hierarchyDepth_ = 0;
    std::vector<RefBase> destroyQueue_;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;

    struct PendingLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
    };
    std::deque<PendingLoad> pendingLoads_;
    Scene activeScene_;
    int lastSceneHandle_ = 0;  // 0 is the set that survives scene loads
    std::vector<std::pair<long, std::shared_ptr<ResourceRequest>>> resourceRequests_;

    ClockState clock_;
    DateTime wallBase_;
    double wallBaseReal_ = 0.0;
    DeviceState device_;
    std::mt19937_64 random_;
    Logger log_;
    bool background_ = false;
    bool inFrame_ = false;

    struct StageHook {
        std::uint64_t id;
        Stage stage;
        std::function<void()> fn;
        bool removed = false;
        int running = 0;  // calls in progress: a hook removed while it runs is freed when it returns
    };
    // Each hook in its own block, so that it stays put while it runs even if hooks are added.
    std::vector<std::unique_ptr<StageHook>> stageHooks_;
    std::uint64_t lastHookId_ = 0;
    int hookDepth_ = 0;         // stage walks in progress: removed hooks leave the list after the last
    bool hooksToErase_ = false;
    // The statics by type, which own them, and the same by StaticIndex for the lookup.
    std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;
    std::vector<void*> staticsByIndex_;
};

}  // namespace Platform
