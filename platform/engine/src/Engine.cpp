/*
 * Runs the game frame by frame and carries objects, components and scenes from creation to
 * destruction. Step moves the clocks, starts new components, runs updates and routines, and leaves
 * destruction and scene changes to the end of the frame. Creation, activation and reparenting lead
 * to Wake, which calls Awake and OnEnable and queues Start; destruction undoes this through
 * OnDisable and OnDestroy. Hooks may create, switch or destroy other objects while a walk is under
 * way, so the walks keep Refs, which turn empty when their object goes, and component lists are
 * nulled first and compacted later.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>
#include <string>

#include "platform/engine/Resources.h"

namespace Platform {

Engine* Engine::current_ = nullptr;

// Numbers are shared by all engines in the process, start at 0 and do not go back when an engine
// ends. The atomic counter keeps two callers from getting the same one.
std::size_t detail::NextStaticIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The two pointers must change together: Refs resolve through currentRegistry alone, so a mismatch
// would look slots up in another engine's table.
void Engine::MakeCurrent(Engine* engine) {
    current_ = engine;
    detail::currentRegistry = engine ? &engine->registry_ : nullptr;
}

namespace {
// Bounds the rounds of DestroyRequested in one call, so that OnDestroy hooks that keep requesting
// further destruction cannot hold a frame forever.
constexpr int kMaxDestroyPasses = 64;
}  // namespace

// --- engine lifetime ----------------------------------------------------------------------------

Engine::Engine(EngineOptions options) : previous_(current_), random_(options.seed) {
    static std::atomic<std::uint32_t> engines{0};
    // The engine's number fills the upper 16 bits: the first engine starts its slots at generation
    // 0, the second at 65536, the third at 131072. The mask brings the number back to 0 after
    // 65536 engines.
    registry_.SetInitialGeneration((engines++ & 0xffffu) << 16);
    MakeCurrent(this);
    device_.persistentDataPath = std::move(options.persistentDataPath);
    utcOffsetMinutes = options.utcOffsetMinutes;
    wallBase_ = options.wallClockStart;
}

Engine::~Engine() {
    // Hooks and Refs used during teardown resolve through the current engine, which may be another
    // one by now. The engine that was current at construction comes back only after the statics
    // are gone.
    MakeCurrent(this);
    DestroyEverything();
    // A static's destructor may reach for another static; each round frees what the last made.
    for (int round = 0; round < 8 && !statics_.empty(); ++round) {
        // The list is moved to a local first, so a static made by one of these destructors lands
        // in the emptied member and is taken by the next round instead of changing the list being
        // destroyed.
        auto statics = std::move(statics_);
        statics_.clear();
        staticsByIndex_.clear();
        statics.clear();
    }
    MakeCurrent(previous_);
}

Engine& Engine::Current() {
    assert(current_ && "no engine");
    if (!current_) {
        std::fprintf(stderr, "fatal: no current engine\n");
        std::abort();
    }
    return *current_;
}

void Engine::DestroyEverything() {
    routines_.StopAll();
    // At teardown each tree is freed before the next one's hooks run: some destructors log or
    // record (an ad unit saying it goes), and their lines keep their place among the hooks'.
    FreeBuried(graveyard_.size());
    // Walks a copy, because DestroyObjectNow takes the root out of roots_. A root that an earlier
    // tree's hook destroyed is an empty Ref by the time it is reached.
    for (auto& root : std::vector<Ref<GameObject>>(roots_)) {
        if (!root) continue;
        DestroyObjectNow(*root);
        FreeBuried(graveyard_.size());
    }
    objects_.clear();
    components_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    ++runnableEpoch_;
}

// --- frame ------------------------------------------------------------------------------------

void Engine::Step(double realSeconds) {
    // The order is a contract: Start comes before the first Update, LateUpdate sees what updates,
    // routines and tweens did, and a pending scene is built after the old frame's destruction.
    // inFrame_ is already false when the FrameEnd hooks run.
    inFrame_ = true;
    AdvanceClocks(realSeconds);
    // What earlier frames destroyed is freed a little at a time, so that a scene switch does not
    // also pay for freeing the whole scene it left.
    if (BuriedCount() > 0) FreeBuried(kFreedPerFrame);
    mainThread_.RunPending();
    CompleteResourceRequests();
    RunStageHooks(Stage::EarlyUpdate);
    StartNewComponents();
    CallUpdate();
    routines_.Resume(RoutineScheduler::Phase::Frame);
    RunStageHooks(Stage::Tweens);
    CallLateUpdate();
    routines_.Resume(RoutineScheduler::Phase::EndOfFrame);
    // Destruction runs last, so whatever a stage destroyed is gone before the next frame.
    DestroyRequested();
    ActivatePendingScene();
    CompactComponents();
    inFrame_ = false;
    RunStageHooks(Stage::FrameEnd);
}

void Engine::StepFrame() {
    const int fps = clock_.targetFrameRate > 0 ? clock_.targetFrameRate : 60;
    Step(1.0 / fps);
}

void Engine::StepFrames(int count) {
    for (int i = 0; i < count; ++i) StepFrame();
}

void Engine::StepSeconds(double seconds) {
    const int fps = clock_.targetFrameRate > 0 ? clock_.targetFrameRate : 60;
    // Bounded so that an absurd request cannot overflow the frame count.
    constexpr double kMaxSeconds = 7.0 * 86'400.0;
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // values.
    if (!(seconds > 0)) return;
    // Part frames round up: 0.51 s at 60 fps is 30.6, so 31 frames. The small subtraction keeps
    // rounding noise from adding one: 0.07 * 100 comes out as 7.000000000000001 and must still
    // give 7 frames, not 8.
    const long frames = std::lround(std::ceil(std::min(seconds, kMaxSeconds) * fps - 1e-9));
    for (long i = 0; i < frames; ++i) Step(1.0 / fps);
}

void Engine::AdvanceRealTime(double seconds) {
    // Moves the wall clock as well, since WallNow is worked out from this value; game time, deltas
    // and the frame count stay as they are.
    if (seconds > 0) clock_.realtimeSinceStartup += seconds;
}

void Engine::AdvanceClocks(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    ++clock_.frameCount;
    clock_.realtimeSinceStartup += realSeconds;
    clock_.unscaledDeltaTime = realSeconds;
    clock_.unscaledTime += realSeconds;
    // The cap is applied before the scale and touches scaled time only. With the default cap of
    // 1/3 s and a scale of 0.5, a frame of 2 s adds 2 s to unscaled time and 1/6 s to scaled time.
    clock_.deltaTime = std::min(realSeconds, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.time += clock_.deltaTime;
}

// An exception from a hook is logged and ends here, so one failing component does not stop the
// others. Callers set their flags before the call, which means a hook that throws still counts as
// having run and is not repeated.
void Engine::CallHook(Component& c, const char* hook, void (Component::*fn)()) {
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        Debug::LogException(c.name() + ": exception in " + hook + ": " + e.what());
    } catch (...) {
        Debug::LogException(c.name() + ": exception in " + hook);
    }
}

void Engine::StartNewComponents() {
    // Components queued while Start runs start next frame.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
        Component* c = ref.Get();
        if (!c || c->destroyed_) continue;
        // Cleared before the active check, so a component skipped because it is disabled can be
        // queued again by Wake when it is enabled.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
        c->started_ = true;
        ++runnableEpoch_;
        CallHook(*c, "Start", &Component::Start);
    }
}

namespace {

// The entry is nulled, not erased, so that loops going by index do not skip or repeat a neighbour.
// The pointer comparison leaves the list alone when the component does not stand at that index, as
// with one that was never put in the update list.
void Unlist(std::vector<Component*>& list, std::size_t index, const Component& c) {
    if (index < list.size() && list[index] == &c) list[index] = nullptr;
}

// Drops the null entries and tells each component where it now stands.
void Compact(std::vector<Component*>& list, std::size_t Component::*index) {
    // The erase keeps the order of the rest, so components stay in creation order: from A, null, B
    // the entry B moves from index 2 to 1, and its stored index must follow or a later Unlist
    // would miss it.
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->*index = i;
}

}  // namespace

// Has to run before the component's memory is freed, since the three lists hold raw pointers. The
// gaps it leaves are closed by CompactComponents.
void Engine::ForgetComponent(Component& c) {
    Unlist(components_, c.engineIndex_, c);
    Unlist(updaters_, c.updateIndex_, c);
    Unlist(lateUpdaters_, c.lateUpdateIndex_, c);
    componentsDirty_ = true;
}

void Engine::CompactComponents() {
    if (!componentsDirty_) return;
    Compact(components_, &Component::engineIndex_);
    Compact(updaters_, &Component::updateIndex_);
    Compact(lateUpdaters_, &Component::lateUpdateIndex_);
    componentsDirty_ = false;
    ++runnableEpoch_;
}

// --- background, quit -------------------------------------------------------------------------

void Engine::Broadcast(const std::function<void(Component&)>& fn, const char* hook) {
    // The count is taken once, so components attached by a hook are not called in this round, and
    // going by index stays valid when the list grows. Disabled components are called too, as long
    // as they have woken and their object is active.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || c->destroyed_ || !c->awoken_ || !c->ownerRaw_->activeInHierarchy_) continue;
        try {
            fn(*c);
        } catch (const std::exception& e) {
            Debug::LogException(c->name() + ": exception in " + hook + ": " + e.what());
        }
    }
}

void Engine::EnterBackground() {
    if (background_) return;
    // Set before the hooks, so a nested call returns at once. Every component hears the pause
    // before any hears the loss of focus; EnterForeground keeps the same order, pause first.
    background_ = true;
    Broadcast([](Component& c) { c.OnApplicationPause(true); }, "OnApplicationPause");
    Broadcast([](Component& c) { c.OnApplicationFocus(false); }, "OnApplicationFocus");
}

void Engine::EnterForeground() {
    if (!background_) return;
    background_ = false;
    Broadcast([](Component& c) { c.OnApplicationPause(false); }, "OnApplicationPause");
    Broadcast([](Component& c) { c.OnApplicationFocus(true); }, "OnApplicationFocus");
}

void Engine::Quit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); }, "OnApplicationQuit");
    device_.quitRequested = true;
}

// --- wall clock -------------------------------------------------------------------------------

DateTime Engine::WallNow() const {
    // The reading is the base plus the real time since it was set: a base of 10:00:00 set at 30 s
    // of real time reads 10:01:05 at 95 s. SetWallLocal must therefore store both values together.
    return DateTime(wallBase_.AddSeconds(clock_.realtimeSinceStartup - wallBaseReal_).Ticks(), DateTime::Kind::Local);
}

void Engine::SetWallLocal(const DateTime& local) {
    wallBase_ = local;
    wallBaseReal_ = clock_.realtimeSinceStartup;
}

// --- objects ----------------------------------------------------------------------------------

Engine::BuildScope::BuildScope() { ++Engine::Current().buildDepth_; }

Engine::BuildScope::~BuildScope() {
    Engine& engine = Engine::Current();
    // Only the outermost scope wakes anything, so a template built inside a scene build waits
    // until the whole scene is wired and its Awake hooks can use fields set later in the build.
    if (--engine.buildDepth_ > 0) return;
    // Components added by the wake-ups below wake at once: the build is over.
    auto batch = std::move(engine.pendingWake_);
    engine.pendingWake_.clear();
    for (auto& ref : batch) {
        if (Component* c = ref.Get()) {
            if (!c->destroyed_ && c->ownerRaw_->activeInHierarchy_) engine.Wake(*c);
        }
    }
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& ref = *object;
    ref.engineIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    // Set before attaching, because OnComponentAttached reads these flags to decide whether a
    // component joins the update lists.
    transform->noUpdate_ = transform->noLateUpdate_ = true;
    ref.transform_ = static_cast<Transform*>(&ref.AttachComponent(std::move(transform), nullptr));
    ref.scene_ = activeScene_.handle;
    ref.activeInHierarchy_ = true;
    if (!parent) {
        roots_.push_back(Ref<GameObject>(&ref));
        return ref;
    }
    // SetObjectParent's steps for an object with no past: no ancestor check, no list to leave.
    ref.scene_ = parent->SceneHandle();
    ref.parent_ = Ref<GameObject>(parent);
    parent->children_.push_back(Ref<GameObject>(&ref));
    UpdateHierarchyActive(ref);
    for (const GameObject* p = parent; p; p = p->parent_.Get()) {
        if (p->dying_) {
            RequestDestroy(ref);
            break;
        }
    }
    return ref;
}

void Engine::OnComponentAttached(Component& component) {
    ++runnableEpoch_;
    component.engineIndex_ = components_.size();
    components_.push_back(&component);
    if (!component.noUpdate_) {
        component.updateIndex_ = updaters_.size();
        updaters_.push_back(&component);
    }
    if (!component.noLateUpdate_) {
        component.lateUpdateIndex_ = lateUpdaters_.size();
        lateUpdaters_.push_back(&component);
    }
    // On an inactive object nothing is queued; UpdateHierarchyActive wakes the components when the
    // object becomes active.
    if (!component.ownerRaw_->activeInHierarchy_) return;
    if (buildDepth_ > 0) {
        pendingWake_.push_back(Ref<Component>(&component));
    } else {
        Wake(component);
    }
}

void Engine::Wake(Component& c) {
    if (c.destroyed_) return;
    // Awake runs once, and on a disabled component too, provided its object is active. OnEnable
    // needs the component enabled as well.
    if (!c.awoken_) {
        c.awoken_ = true;
        CallHook(c, "Awake", &Component::Awake);
    }
    // Checked again because Awake may have destroyed or disabled the component, switched its
    // object off, or already brought about OnEnable through a nested Wake. The onEnableCalled_
    // flag pairs each OnEnable with one OnDisable.
    if (c.destroyed_ || !c.enabled_ || c.onEnableCalled_ || !c.ownerRaw_->activeInHierarchy_) return;
    c.onEnableCalled_ = true;
    CallHook(c, "OnEnable", &Component::OnEnable);
    QueueStart(c);
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(Ref<Component>(&c));
}

void Engine::DisableComponent(Component& c) {
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    CallHook(c, "OnDisable", &Component::OnDisable);
}

void Engine::SetBehaviourEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    ++runnableEpoch_;
    // On an inactive object, or before Awake during a build, only the flag is stored; Wake reads
    // it when the time comes.
    if (!c.ownerRaw_->activeInHierarchy_ || !c.awoken_) return;
    if (enabled) {
        Wake(c);
    } else {
        DisableComponent(c);
    }
}

void Engine::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    // Parents go into the list before their children. UpdateHierarchyActive needs that to work out
    // flags in one pass, and DestroyObjectNow walks the list backwards to take children first.
    out.push_back(&root);
    for (const auto& child : root.children_) {
        if (GameObject* c = child.Get()) CollectSubtree(*c, out);
    }
}

void Engine::UpdateHierarchyActive(GameObject& object) {
    // Below an object the flags follow from it, so when its own flag stands nothing changes.
    const GameObject* parent = object.parent_.Get();
    if ((object.activeSelf_ && (!parent || parent->activeInHierarchy_)) == object.activeInHierarchy_) return;
    // The hooks below may switch other objects, which walks again: each depth has lists of its own,
    // kept from one walk to the next so that a walk allocates nothing once they have grown.
    if (hierarchyDepth_ == hierarchyScratch_.size()) hierarchyScratch_.push_back(std::make_unique<HierarchyScratch>());
    HierarchyScratch& scratch = *hierarchyScratch_[hierarchyDepth_];
    ++hierarchyDepth_;
    // Gives the depth back on every way out, an exception included; otherwise later walks would go
    // on using deeper lists.
    struct Leave {
        std::size_t& depth;
        ~Leave() { --depth; }
    } leave{hierarchyDepth_};
    std::vector<GameObject*>& subtree = scratch.subtree;
    subtree.clear();
    CollectSubtree(object, subtree);
    // Flags first, so every hook below sees the hierarchy as it now is.
    auto& changed = scratch.changed;
    changed.clear();
    for (GameObject* o : subtree) {
        const GameObject* p = o->parent_.Get();
        const bool now = o->activeSelf_ && (!p || p->activeInHierarchy_);
        if (now != o->activeInHierarchy_) {
            o->activeInHierarchy_ = now;
            ++runnableEpoch_;
            changed.emplace_back(Ref<GameObject>(o), now);
        }
    }
    auto& comps = scratch.comps;
    for (auto& [ref, active] : changed) {
        GameObject* o = ref.Get();
        // A hook earlier in this loop may have destroyed the object or switched it back. In the
        // second case the nested walk has already called the matching hooks, so this stale entry
        // is dropped.
        if (!o || o->activeInHierarchy_ != active) continue;
        comps.clear();
        // The components are listed as Refs at the moment the object is reached, since a hook may
        // add or remove some while the loop runs.
        for (auto& c : o->components_) comps.push_back(Ref<Component>(c.get()));
        for (auto& cref : comps) {
            Component* c = cref.Get();
            if (!c || c->destroyed_) continue;
            if (active) {
                if (buildDepth_ > 0) {
                    pendingWake_.push_back(cref);
                } else {
                    Wake(*c);
                }
            } else {
                if (c->ownsRoutines_) routines_.StopOwnedBy(c);
                DisableComponent(*c);
            }
        }
    }
}

void Engine::SetObjectActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    UpdateHierarchyActive(object);
}

void Engine::SetObjectParent(GameObject& object, GameObject* parent, int siblingIndex) {
    // Refuses a parent that is the object itself or lies below it. Such a loop would leave the
    // upward walks over parent_ without an end.
    for (const GameObject* p = parent; p; p = p->parent_.Get()) {
        if (p == &object) {
            Debug::LogError("SetParent: " + object.name_ + " cannot be its own ancestor");
            return;
        }
    }
    const Ref<GameObject> self(&object);
    // An object keeps the scene it was in when it becomes a root; under a parent it is in the
    // parent's scene (the surviving set included).
    object.scene_ = parent ? parent->SceneHandle() : object.SceneHandle();
    if (GameObject* old = object.parent_.Get()) {
        std::erase_if(old->children_, [&](const Ref<GameObject>& r) { return r.Get() == &object; });
    } else {
        std::erase_if(roots_, [&](const Ref<GameObject>& r) { return r.Get() == &object; });
    }
    auto& list = parent ? parent->children_ : roots_;
    object.parent_ = parent ? Ref<GameObject>(parent) : Ref<GameObject>();
    // The object has already left its old list, so the index counts the siblings without it: in A,
    // B, C, moving A to index 1 gives B, A, C. A negative or too large index puts it last.
    if (siblingIndex < 0 || siblingIndex > static_cast<int>(list.size())) {
        list.push_back(self);
    } else {
        list.insert(list.begin() + siblingIndex, self);
    }
    UpdateHierarchyActive(object);
    // Under a parent that is going (an OnDisable or OnDestroy of its tree making a child), the
    // child goes too rather than outliving its parent.
    for (const GameObject* p = parent; p; p = p->parent_.Get()) {
        if (p->dying_) {
            RequestDestroy(object);
            break;
        }
    }
}

void Engine::MarkPersistent(GameObject& object) {
    GameObject* root = &object;
    while (GameObject* p = root->parent_.Get()) root = p;
    // Scene 0 stands for the surviving set: real scenes get handles from 1 up, and LoadSceneNow
    // passes over roots marked 0.
    root->scene_ = 0;
}

void Engine::RequestDestroy(GameObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    // The queue holds the plain RefBase, so objects and components share one list in order of
    // request. An entry whose target goes earlier, such as a child queued after its parent,
    // resolves to null and is skipped.
    destroyQueue_.push_back(static_cast<const RefBase&>(Ref<GameObject>(&object)));
}

void Engine::RequestDestroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Debug::LogError("Destroy: the transform of " + component.name() + " cannot be destroyed; destroy the object");
        return;
    }
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyQueue_.push_back(static_cast<const RefBase&>(Ref<Component>(&component)));
}

void Engine::DestroyRequested() {
    // Each pass takes the queue as it stands; what its hooks request is handled in the next pass
    // of the same frame.
    for (int pass = 0; pass < kMaxDestroyPasses && !destroyQueue_.empty(); ++pass) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : batch) {
            Object* o = ref.GetObject();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyObjectNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
    }
    if (!destroyQueue_.empty()) Debug::LogError("Destroy: objects keep destroying others; the rest waits a frame");
}

void Engine::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    GameObject& owner = *c.ownerRaw_;
    if (owner.activeInHierarchy_) DisableComponent(c);
    if (c.ownsRoutines_) routines_.StopOwnedBy(&c);
    if (c.awoken_) CallHook(c, "OnDestroy", &Component::OnDestroy);
    c.destroyed_ = true;
    // Stopped a second time because OnDestroy may have started new routines, which must not resume
    // on a freed component.
    if (c.ownsRoutines_) routines_.StopOwnedBy(&c);
    ForgetComponent(c);
    registry_.Remove(c.slot_);
    // A Ref made from the raw pointer after this copies kNoSlot and so is empty, instead of naming
    // whoever takes the slot next.
    c.slot_ = RefBase::kNoSlot;
    // Frees the component on the spot, so neither this function nor its caller may touch it
    // afterwards.
    std::erase_if(owner.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::DestroyObjectNow(GameObject& object) {
    std::vector<GameObject*> raw;
    CollectSubtree(object, raw);
    std::vector<Ref<GameObject>> subtree(raw.begin(), raw.end());
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        o->destroyRequested_ = true;
        // Tells CreateObject and SetObjectParent that this tree is going, so a child that a hook
        // puts under it is queued for destruction too.
        o->dying_ = true;
        // Goes by index and reads the size anew each time, because a hook may attach components to
        // this very object.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->ownsRoutines_) routines_.StopOwnedBy(c);
            if (o->activeInHierarchy_) DisableComponent(*c);
        }
    }
    // A second walk, so that the whole tree has been disabled before the first OnDestroy runs,
    // while its objects and components still resolve through their Refs.
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_ && !c->destroyed_) CallHook(*c, "OnDestroy", &Component::OnDestroy);
            c->destroyed_ = true;
            if (c->ownsRoutines_) routines_.StopOwnedBy(c);
        }
    }
    // Detach the root, then free children before parents.
    if (GameObject* parent = object.parent_.Get()) {
        std::erase_if(parent->children_, [&](const Ref<GameObject>& r) { return r.Get() == &object; });
    } else {
        std::erase_if(roots_, [&](const Ref<GameObject>& r) { return r.Get() == &object; });
    }
    // With a tree listed as root, A, A1, B the order here is B, A1, A, root.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = it->Get();
        if (!o) continue;
        for (auto& c : o->components_) {
            ForgetComponent(*c);
            registry_.Remove(c->slot_);
            c->slot_ = RefBase::kNoSlot;
        }
        componentsDirty_ = true;
        registry_.Remove(o->slot_);
        o->slot_ = RefBase::kNoSlot;
        const std::size_t i = o->engineIndex_;
        if (i < objects_.size() && objects_[i].get() == o) {
            // The last object fills the gap, which makes removal cheap but means objects_ keeps no
            // order. The moved object's index must be updated, or its own removal would later miss
            // it.
            if (i + 1 != objects_.size()) {
                std::swap(objects_[i], objects_.back());
                objects_[i]->engineIndex_ = i;
            }
            // Unreachable from here on (no slot, no list holds it): freed in a later frame, unless
            // a component of it never woke. Such a one heard no OnDestroy, so its destructor is
            // where it lets go (an ad view of its ad), and that stays at this point of the frame.
            if (AllAwoke(*o)) graveyard_.push_back(std::move(objects_.back()));
            // Drops the empty pointer left by the move to the graveyard, or, when a component
            // never woke, destroys the object right here.
            objects_.pop_back();
        }
    }
}

bool Engine::AllAwoke(const GameObject& object) {
    for (const auto& c : object.components_) {
        // The transform is excused, so it alone does not keep an object from being freed later.
        if (!c->awoken_ && c.get() != object.transform_) return false;
    }
    return true;
}

void Engine::FreeBuried(std::size_t budget) {
    // Oldest first, as they went: children before their parents.
    const std::size_t end = std::min(graveyard_.size(), graveyardFreed_ + budget);
    for (; graveyardFreed_ < end; ++graveyardFreed_) graveyard_[graveyardFreed_].reset();
    if (graveyardFreed_ == graveyard_.size()) {
        graveyard_.clear();
        graveyardFreed_ = 0;
    }
}

// --- walks ------------------------------------------------------------------------------------

Ref<Component> Engine::FindFirstComponent(const std::function<bool(Component*)>& match) const {
    // Walks the live list without a copy, so the match function must not attach components.
    for (Component* c : components_) {
        if (!c || c->destroyed_ || !c->ownerRaw_->activeInHierarchy_) continue;
        if (match(c)) return Ref<Component>(c);
    }
    return {};
}

void Engine::ForEachActiveComponent(const std::function<void(Component*)>& fn) const {
    // The copy lets the callback attach components without upsetting the loop; the new ones are
    // not visited in this walk.
    const auto copy = components_;
    for (Component* c : copy) {
        if (!c || c->destroyed_ || !c->ownerRaw_->activeInHierarchy_) continue;
        fn(c);
    }
}

std::vector<Ref<GameObject>> Engine::RootObjects(int sceneHandle) const {
    std::vector<Ref<GameObject>> out;
    for (const auto& r : roots_) {
        if (r && r->scene_ == sceneHandle) out.push_back(r);
    }
    return out;
}

std::vector<Ref<GameObject>> Engine::AllRootObjects() const {
    auto out = RootObjects(activeScene_.handle);
    for (auto& r : RootObjects(0)) out.push_back(r);
    return out;
}

// --- scenes -----------------------------------------------------------------------------------

void Engine::Start(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        Debug::LogError("Engine: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    // The first scene loads at once instead of being queued, so its objects have woken when this
    // returns; their Start runs in the first Step.
    LoadSceneNow(buildIndex);
    CompactComponents();
}

void Engine::Start(const std::string& sceneName) {
    const int index = SceneManager::BuildIndexOf(sceneName);
    if (index < 0) {
        Debug::LogError("Engine: scene '" + sceneName + "' is not in the build list");
        return;
    }
    Start(index);
}

void Engine::QueueSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
    pendingLoads_.push_back({buildIndex, std::move(op)});
}

void Engine::ActivatePendingScene() {
    if (pendingLoads_.empty()) return;
    // Loads go in the order they were asked for, at most one activation per frame. A load held at
    // 0.9 also holds those behind it.
    PendingLoad& head = pendingLoads_.front();
    if (head.op) {
        // Loading takes a few frames; activation waits at 0.9 until it is allowed.
        if (head.op->progress_ < 0.9f) {
            // Progress goes 0.3, 0.6, 0.9 over three frames, so an asynchronous load activates in
            // the fourth at the earliest. A load without an operation skips this and activates in
            // its first turn.
            head.op->progress_ = std::min(0.9f, head.op->progress_ + 0.3f);
            return;
        }
        if (!head.op->allowSceneActivation) return;
    }
    // Taken off the queue before loading, because hooks of the old or new scene may queue further
    // loads.
    PendingLoad load = std::move(head);
    pendingLoads_.pop_front();
    LoadSceneNow(load.buildIndex);
    // What the new scene's objects destroyed while waking goes with this frame too.
    DestroyRequested();
    if (load.op) {
        load.op->progress_ = 1.f;
        load.op->done_ = true;
        load.op->completed.Invoke();
    }
}

void Engine::LoadSceneNow(int buildIndex) {
    // Old roots are destroyed directly, not through the queue, so their hooks have run before the
    // new scene is built. The index must be within the build list, as it is not checked here.
    for (auto& root : std::vector<Ref<GameObject>>(roots_)) {
        if (root && root->scene_ != 0) DestroyObjectNow(*root);
    }
    const SceneInfo& info = buildList[static_cast<std::size_t>(buildIndex)];
    // Set before the build, since CreateObject stamps new objects with the active scene's handle.
    // Handles only count up, so a reloaded scene gets a new one.
    activeScene_ = Scene{++lastSceneHandle_, buildIndex, info.name};
    {
        // The scope closes before sceneLoaded is invoked, so listeners find the objects awake. If
        // the build throws, what was made so far stays and wakes.
        BuildScope scope;
        try {
            if (info.build) info.build();
        } catch (const std::exception& e) {
            Debug::LogException("Scene " + info.name + ": exception while building: " + e.what());
        }
    }
    sceneLoaded.Invoke(activeScene_);
}

// --- resources --------------------------------------------------------------------------------

void Engine::QueueResourceRequest(std::shared_ptr<ResourceRequest> request) {
    resourceRequests_.emplace_back(clock_.frameCount, std::move(request));
}

void Engine::CompleteResourceRequests() {
    auto pending = std::move(resourceRequests_);
    resourceRequests_.clear();
    for (auto& [frame, request] : pending) {
        // A request made in this same frame waits: one stamped with frame 10 completes in frame
        // 11. Requests made by a completed handler carry the current frame and so also wait for
        // the next.
        if (frame >= clock_.frameCount) {
            resourceRequests_.emplace_back(frame, std::move(request));
            continue;
        }
        // Set before the event, so that handlers reading isDone see true.
        request->done_ = true;
        request->completed.Invoke();
    }
}

}  // namespace Platform
