#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace Platform {

// --- Component --------------------------------------------------------------------------------

Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), noUpdate_(other.noUpdate_), noLateUpdate_(other.noLateUpdate_) {}

Component::~Component() = default;

// Dereferences the owner unchecked, so this must not be called before attachment, for instance
// from a component's constructor.
GameObject& Component::GetGameObject() const { return *ownerRaw_; }
Transform& Component::transform() const { return ownerRaw_->transform(); }
const std::string& Component::name() const { return ownerRaw_->name(); }

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && ownerRaw_ && ownerRaw_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!ownerRaw_ || !ownerRaw_->activeInHierarchy() || destroyed_) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + (ownerRaw_ ? name() : std::string()) +
                          "' is inactive!");
        return {};
    }
    ownsRoutines_ = true;
    return Engine::Current().routines().Start(Ref<Component>(this), true, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (handle) Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() { Engine::Current().routines().StopOwnedBy(this); }

void Behaviour::SetEnabled(bool value) { Engine::Current().SetBehaviourEnabled(*this, value); }

// --- GameObject -------------------------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name, Ref<GameObject> parent) {
    return Ref<GameObject>(&Engine::Current().CreateObject(std::move(name), parent.Get()));
}

// Takes ownership of the component. The owner fields are set before the engine is notified, so
// that code reached from OnComponentAttached can already use the component's object. The cloner is
// kept for later AddCloneOf calls.
Component& GameObject::AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component& c = *component;
    c.owner_ = Ref<GameObject>(this);
    c.ownerRaw_ = this;
    c.cloner_ = cloner;
    components_.push_back(std::move(component));
    Engine::Current().OnComponentAttached(c);
    return c;
}

// Returns null when the source has no cloner, so one uncopyable component is left out without an
// exception. Refs copied meanwhile can register with the context; remapping them is not done here.
Component* GameObject::AddCloneOf(const Component& source, detail::RefCloneContext* context) {
    if (!source.cloner_) {
        Debug::LogError("Instantiate: a component of " + source.name() + " (" + typeid(source).name() +
                        ") cannot be copied and is left out");
        return nullptr;
    }
    detail::SetCloneContext(context);
    std::unique_ptr<Component> copy;
    try {
        copy = source.cloner_(source);
    } catch (...) {
        // The context is cleared on failure too, otherwise later Ref copies on this thread would
        // still see it.
        detail::SetCloneContext(nullptr);
        throw;
    }
    detail::SetCloneContext(nullptr);
    return &AttachComponent(std::move(copy), source.cloner_);
}

void GameObject::SetActive(bool active) { Engine::Current().SetObjectActive(*this, active); }

void GameObject::SetParent(Ref<GameObject> parent, bool worldPositionStays) {
    transform_->SetParent(parent ? parent->transformRef() : Ref<Transform>(), worldPositionStays);
}

// Reads the scene from the topmost ancestor, so a nested object's own scene_ value is not
// consulted.
int GameObject::SceneHandle() const {
    const GameObject* root = this;
    while (const GameObject* p = root->parent_.Get()) root = p;
    return root->scene_;
}

Ref<GameObject> GameObject::FindChild(std::string_view path) const {
    auto found = transform_->Find(path);
    return found ? found->gameObject() : Ref<GameObject>();
}

// --- Transform --------------------------------------------------------------------------------

Ref<Transform> Transform::parent() const {
    const GameObject* p = GetGameObject().parent_.Get();
    return p ? p->transformRef() : Ref<Transform>();
}

// Multiplies the local scale by that of every ancestor, per axis: 2 under a parent of 3 gives 6.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (auto p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale);
    return s;
}

// The parent's accumulated scale stretches the local offset before the parent's position is added.
// With a parent at x 10 and scale 2, local x 3 gives 16.
Vector3 Transform::position() const {
    auto p = parent();
    if (!p) return localPosition;
    const Vector3 scaled = Vector3::Scale(localPosition, p->lossyScale());
    return p->position() + scaled;
}

// Inverse of position(): world x 16 under that same parent stores (16 - 10) / 2 = 3. An axis with
// zero parent scale cannot be inverted, so its local value becomes 0.
void Transform::SetPosition(Vector3 world) {
    auto p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    const Vector3 s = p->lossyScale();
    const Vector3 d = world - p->position();
    localPosition = {s.x != 0 ? d.x / s.x : 0.f, s.y != 0 ? d.y / s.y : 0.f, s.z != 0 ? d.z / s.z : 0.f};
}

// The absolute scale keeps width and height from flipping sign on mirrored objects. At x 10, width
// 4, scale -2 and pivot 0.5, the rect is 8 wide and starts at 6.
Rect Transform::WorldRect() const {
    const Vector3 pos = position();
    const Vector3 s = lossyScale();
    const float w = sizeDelta.x * std::fabs(s.x);
    const float h = sizeDelta.y * std::fabs(s.y);
    return {pos.x - pivot.x * w, pos.y - pivot.y * h, w, h};
}

void Transform::SetParent(Ref<Transform> newParent, bool worldPositionStays) {
    // Must be read before reparenting, because position() depends on the current parent. Without
    // worldPositionStays the local position is left alone here.
    const Vector3 world = position();
    GameObject& self = GetGameObject();
    Engine::Current().SetObjectParent(self, newParent ? &newParent->GetGameObject() : nullptr);
    if (worldPositionStays) SetPosition(world);
}

int Transform::childCount() const { return static_cast<int>(GetGameObject().children_.size()); }

Ref<Transform> Transform::GetChild(int index) const {
    const auto& children = GetGameObject().children_;
    if (index < 0 || index >= static_cast<int>(children.size()) || !children[static_cast<std::size_t>(index)]) return {};
    return children[static_cast<std::size_t>(index)]->transformRef();
}

// Walks one name per slash-separated step and takes the first match without backtracking: if two
// children are named "a" and only the second holds "b", "a/b" finds nothing. An empty path returns
// this transform.
Ref<Transform> Transform::Find(std::string_view path) const {
    const GameObject* current = &GetGameObject();
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child && child->name() == step) {
                next = child.Get();
                break;
            }
        }
        if (!next) return {};
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current->transformRef();
}

int Transform::GetSiblingIndex() const {
    const GameObject& self = GetGameObject();
    const GameObject* p = self.parent_.Get();
    if (!p) return 0;
    const auto& list = p->children_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].Get() == &self) return static_cast<int>(i);
    }
    return 0;
}

// Does nothing for an object without a parent. Removal comes before clamping, so the index refers
// to the list without this object.
void Transform::SetSiblingIndex(int index) {
    GameObject& self = GetGameObject();
    GameObject* p = self.parent_.Get();
    if (!p) return;
    auto& list = p->children_;
    std::erase_if(list, [&](const Ref<GameObject>& r) { return r.Get() == &self; });
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, Ref<GameObject>(&self));
}

void Transform::SetAsLastSibling() {
    GameObject* p = GetGameObject().parent_.Get();
    // The size still counts this object, so it is one too high and gets clamped: with three
    // children, 3 becomes 2, the end of the remaining two.
    if (p) SetSiblingIndex(static_cast<int>(p->children_.size()));
}

}  // namespace Platform
