#pragma once
// Component singletons: one way for a screen controller or manager to be reached from anywhere, a
// static `Instance()` on its own type T (T derives from the base with itself as the parameter).
//
//   Singleton<T>            one copy per loaded scene; the copy woken last is the instance.
//   PersistentSingleton<T>  one copy for the whole run; the first survives scene loads, later
//                           copies destroy their own object, and Instance() creates one if needed.
//   SingletonStillDestroy<T> registered on creation, cleared when it is destroyed.
//
// The registration of each T lives in the current engine, so a fresh engine starts with none.
// A registered copy counts as absent once its object is gone (the Ref test), never by a plain
// pointer test. A subclass that overrides Awake calls the base's Awake first and then does its own
// work; the base reports nothing, so that work also runs on a copy the base has just destroyed.

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

namespace VexaEngine::Core {

template <class T>
class Singleton : public Platform::Behaviour {
public:
    // The registered copy; when it is absent, the first T on an active object of the loaded
    // scenes is registered and returned. Empty when there is none: it never creates one.
    static Platform::Ref<T> Instance() {
        Platform::Ref<T>& registered = Registered();
        if (!registered) registered = Platform::FindObjectOfType<T>();
        return registered;
    }

    // The registered copy, with no search.
    static Platform::Ref<T> InstanceRaw() { return Registered(); }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = default;

    // Registers this copy, whether or not another one was registered; it stays with its scene.
    void Awake() override {
        if (!Platform::Application::isPlaying()) return;
        Registered() = Platform::Ref<T>(static_cast<T*>(this));
    }

private:
    struct Registration {
        Platform::Ref<T> instance;
    };
    static Platform::Ref<T>& Registered() { return Platform::Engine::Current().Static<Registration>().instance; }
};

template <class T>
class PersistentSingleton : public Platform::Behaviour {
public:
    // The registered copy; when it is absent, the first T on an active object is registered, or,
    // when there is none, a new object with the default name gets a T (its editor-filled fields
    // stay empty). Never empty.
    static Platform::Ref<T> Instance() {
        Platform::Ref<T>& registered = Registered();
        if (!registered) registered = Platform::FindObjectOfType<T>();
        if (!registered) {
            // Adding the component wakes it at once, so it registers itself and survives loads.
            auto created = Platform::GameObject::Create()->template AddComponent<T>();
            registered = created;
        }
        return registered;
    }

    // The registered copy, with no search.
    static Platform::Ref<T> InstanceRaw() { return Registered(); }

protected:
    PersistentSingleton() = default;
    // A copy (Instantiate) is a new candidate: whether it becomes the instance is its own Awake's
    // business.
    PersistentSingleton(const PersistentSingleton& other) : Platform::Behaviour(other) {}

    void Awake() override {
        if (!Platform::Application::isPlaying()) return;
        Platform::Ref<T>& registered = Registered();
        T* self = static_cast<T*>(this);
        if (!registered) {
            registered = Platform::Ref<T>(self);
            Platform::DontDestroyOnLoad(gameObject());
            registeredItself_ = true;
        } else if (registered.Get() != self) {
            Platform::Destroy(gameObject());
        } else {
            // Instance() found this copy before it woke. It is the instance all the same, so it
            // must outlive the scene too, or the next load destroys it and an empty copy with
            // none of its references replaces it.
            Platform::DontDestroyOnLoad(gameObject());
            registeredItself_ = true;
        }
    }

    // Set on the copy that became the instance in its own Awake.
    bool registeredItself_ = false;

private:
    struct Registration {
        Platform::Ref<T> instance;
    };
    static Platform::Ref<T>& Registered() { return Platform::Engine::Current().Static<Registration>().instance; }
};

template <class T>
class SingletonStillDestroy : public Platform::Behaviour {
public:
    // The registered copy, with no search.
    static Platform::Ref<T> Instance() { return Registered(); }

protected:
    SingletonStillDestroy() = default;
    SingletonStillDestroy(const SingletonStillDestroy&) = default;

    void Awake() override { Registered() = Platform::Ref<T>(static_cast<T*>(this)); }

    // Only the registered copy clears the registration: a copy that was replaced must not take
    // the live instance with it when it goes.
    void OnDestroy() override {
        Platform::Ref<T>& registered = Registered();
        if (registered.Get() == static_cast<T*>(this)) registered = nullptr;
    }

private:
    struct Registration {
        Platform::Ref<T> instance;
    };
    static Platform::Ref<T>& Registered() { return Platform::Engine::Current().Static<Registration>().instance; }
};

}  // namespace VexaEngine::Core
