#pragma once
// Templates (prefabs) by resource path, and Instantiate. A template is a builder that creates an
// object tree as the editor would; instantiating runs it and wakes the new objects afterwards.
// Instantiating an object copies its tree (components by their copy constructors); refs between
// objects of the copied tree are pointed at the copies, refs outside it are kept.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"

namespace Platform {

class Template {
public:
    using Builder = std::function<Ref<GameObject>()>;
    Template() = default;
    Template(std::string path, Builder build) : path_(std::move(path)), build_(std::move(build)) {}
    explicit operator bool() const { return static_cast<bool>(build_); }
    const std::string& path() const { return path_; }
    Ref<GameObject> Build() const { return build_ ? build_() : Ref<GameObject>(); }

private:
    std::string path_;
    Builder build_;
};

class ResourceRequest {
public:
    bool isDone() const { return done_; }
    const Template& asset() const { return asset_; }
    Event<> completed;

private:
    friend struct Resources;
    friend class Engine;
    bool done_ = false;
    Template asset_;
};

struct Resources {
    static void Register(std::string path, Template::Builder build);
    // An empty template when nothing is registered at the path.
    static Template Load(std::string_view path);
    // Completes at the main-thread stage of the next frame.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
};

Ref<GameObject> Instantiate(const Template& original, Ref<Transform> parent = {});
Ref<GameObject> Instantiate(Ref<GameObject> original, Ref<Transform> parent = {});
template <class T>
Ref<T> Instantiate(Ref<T> originalComponent, Ref<Transform> parent = {}) {
    if (!originalComponent) return {};
    auto copy = Instantiate(originalComponent->gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : Ref<T>();
}

// Destroy at the end of the frame (an object with its children, or one component).
void Destroy(Ref<GameObject> object);
void Destroy(Ref<Component> component);

// The first component of type T on an active object, in creation order.
template <class T>
Ref<T> FindObjectOfType();
template <class T>
std::vector<Ref<T>> FindObjectsOfType();

}  // namespace Platform

#include "platform/engine/Engine.h"

namespace Platform {
template <class T>
Ref<T> FindObjectOfType() {
    return Engine::Current().FindFirstComponent([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }).template As<T>();
}
template <class T>
std::vector<Ref<T>> FindObjectsOfType() {
    std::vector<Ref<T>> out;
    Engine::Current().ForEachActiveComponent([&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(Ref<T>(t));
    });
    return out;
}
}  // namespace Platform
