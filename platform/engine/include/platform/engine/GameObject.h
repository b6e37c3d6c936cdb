#pragma once
// Objects of a scene, their components and transforms.
//
// Hook order (the engine calls every hook itself, through non-virtual wrappers):
//   - A component added to an active object: Awake, then OnEnable, at once. Added while a scene or
//     template is being built: after the whole build, object by object in creation order.
//   - An object that first becomes active: Awake then OnEnable for each of its components.
//   - Start runs once, at the start stage of the next frame, before the component's first Update,
//     and only while the component is enabled on an active object.
//   - Deactivating an object (or disabling a behaviour) calls OnDisable and stops the routines of
//     the deactivated object's components.
//   - Destroy takes effect at the end of the frame: OnDisable (if enabled), then OnDestroy (if it
//     ever woke), children with their parent.
//   - Going to the background: OnApplicationPause(true) then OnApplicationFocus(false); coming back:
//     OnApplicationPause(false) then OnApplicationFocus(true). Only active, awake components hear them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Platform {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    Ref<GameObject> gameObject() const { return owner_; }
    GameObject& GetGameObject() const;
    Transform& transform() const;
    const std::string& name() const;

    template <class T>
    Ref<T> GetComponent() const;

    // Hooks. Their order is described at the top of this header.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame's walks leave out a component whose class has no Update (LateUpdate) of its own,
    // as most (pictures, texts, buttons) have neither: AddComponent tells from the type.
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // What the host shows of this component on screen; empty shows nothing.
    virtual std::string Describe() const { return {}; }

    // Routines run while this component's object is active; the first step runs at once.
    // On an inactive object nothing starts and an empty handle comes back.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    bool IsAwake() const { return awoken_; }
    bool IsStarted() const { return started_; }
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Component() = default;
    Component(const Component& other);

    bool enabled_ = true;

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Ref<GameObject> owner_;
    GameObject* ownerRaw_ = nullptr;  // valid for the component's life; the object owns it
    Cloner cloner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool ownsRoutines_ = false;  // it once started a routine of its own, so stopping them may find some
    // Its entries in the engine's lists, kept by the engine.
    std::size_t engineIndex_ = 0;
    std::size_t updateIndex_ = 0;
    std::size_t lateUpdateIndex_ = 0;
};

// A component that can be switched off on its own.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
};

// Position, scale and rotation of an object, and the rectangle of a UI object. The anchored
// position is the local position's x and y (anchors at the parent's centre).
class Transform final : public Component {
public:
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    float localEulerX = 0.f;
    float localEulerY = 0.f;
    float localEulerZ = 0.f;
    Vector2 sizeDelta{100.f, 100.f};
    Vector2 pivot{0.5f, 0.5f};

    Vector3 localEulerAngles() const { return {localEulerX, localEulerY, localEulerZ}; }
    void SetLocalEulerAngles(Vector3 e) { localEulerX = e.x; localEulerY = e.y; localEulerZ = e.z; }
    Vector2 anchoredPosition() const { return localPosition.xy(); }
    void SetAnchoredPosition(Vector2 p) { localPosition.x = p.x; localPosition.y = p.y; }
    Vector3 position() const;
    void SetPosition(Vector3 world);
    Vector3 lossyScale() const;
    // The rectangle in world units (for UI objects, screen pixels).
    Rect WorldRect() const;

    Ref<Transform> parent() const;
    void SetParent(Ref<Transform> parent, bool worldPositionStays = true);
    int childCount() const;
    Ref<Transform> GetChild(int index) const;
    // Path of child names separated by "/"; an empty Ref when a step is missing.
    Ref<Transform> Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Transform() = default;
    Transform(const Transform&) = default;
};

class GameObject final : public Object {
public:
    static constexpr const char* kDefaultName = "New Game Object";

    // A new active object in the active scene (or under `parent`).
    static Ref<GameObject> Create(std::string name = kDefaultName, Ref<GameObject> parent = {});

    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // The object's layer, 0 to 31; cameras and masks pick objects by it. Copied by Instantiate.
    int layer = 0;

    Transform& transform() const { return *transform_; }
    Ref<Transform> transformRef() const { return Ref<Transform>(transform_); }
    Ref<GameObject> parent() const { return parent_; }
    const std::vector<Ref<GameObject>>& children() const { return children_; }
    void SetParent(Ref<GameObject> parent, bool worldPositionStays = true);
    // The object at a "/"-separated path of child names below this one.
    Ref<GameObject> FindChild(std::string_view path) const;
    // The scene the object belongs to; 0 is the set that survives scene loads.
    int SceneHandle() const;

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args);
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // Depth first, this object included; inactive objects are skipped unless asked for.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;

    // A copy of `source` (of any object) added to this one, for Instantiate; nullptr, with an
    // error in the log, when the component's type cannot be copied. Only the refs the copy
    // constructor copies are recorded in `context`, never the engine's own bookkeeping.
    Component* AddCloneOf(const Component& source, detail::RefCloneContext* context = nullptr);

    std::size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(std::size_t i) const { return components_[i].get(); }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    Component& AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int scene_ = -1;
    bool dying_ = false;  // its tree's destruction is under way
    Ref<GameObject> parent_;
    std::vector<Ref<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::size_t engineIndex_ = 0;  // where the engine keeps it
};

static_assert(!std::is_copy_constructible_v<GameObject> && !std::is_move_constructible_v<GameObject>);

// --- templates -------------------------------------------------------------------------------

template <class T, class... Args>
Ref<T> GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    // Known from the type: an object made inactive never reaches the base hooks to say so.
    raw->noUpdate_ = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    raw->noLateUpdate_ = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        cloner = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    AttachComponent(std::move(component), cloner);
    return Ref<T>(raw);
}

template <class T>
Ref<T> GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
    }
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(Ref<T>(t));
    }
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return {};
    if (auto found = GetComponent<T>()) return found;
    for (const auto& child : children_) {
        if (!child) continue;
        if (auto found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto& c : GetComponents<T>()) out.push_back(c);
    for (const auto& child : children_) {
        if (!child) continue;
        for (auto& c : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    }
    return out;
}

template <class T>
Ref<T> GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_.Get()) {
        if (auto found = o->GetComponent<T>()) return found;
    }
    return {};
}

template <class T>
Ref<T> Component::GetComponent() const {
    return GetGameObject().GetComponent<T>();
}

}  // namespace Platform
