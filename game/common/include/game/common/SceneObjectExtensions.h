#pragma once
// Scene-object helpers of the extension library: destroyed tests, component and interface
// searches, layers, children, the cached list of every component, sprites by resource path and
// fitting an image to its sprite, and sized pools of templates.

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "game/common/ArrayExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "platform/media/ObjectPool.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UI.h"

namespace Plumvale {

// An interface type: abstract, and not itself an engine object (components implement it).
template <class I>
concept Interface = std::is_abstract_v<I> && !std::is_base_of_v<Platform::Object, I>;

// A component found through an interface it implements. Kept as a Ref to the component, so it
// turns empty when the component is destroyed; Get() asks again each time.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    explicit InterfaceRef(Platform::Ref<Platform::Component> component) : component_(component) {}
    I* Get() const { return component_ ? dynamic_cast<I*>(component_.Get()) : nullptr; }
    I* operator->() const { return &**this; }
    I& operator*() const {
        I* p = Get();
        if (!p) Platform::detail::FatalEmptyRef(typeid(I).name());
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    Platform::Ref<Platform::Component> component() const { return component_; }

private:
    Platform::Ref<Platform::Component> component_;
};

struct SceneObjectExtensions {
    // True when the reference is empty or its object has been destroyed.
    template <class T>
    static bool IsDestroyed(const Platform::Ref<T>& reference) {
        return !reference;
    }

    // The types of all components of the object, in order; empty for a missing object.
    static std::vector<std::type_index> getAllComponentStringType(Platform::Ref<Platform::GameObject> object);
    // The types' names without their namespaces ("Image", "Button").
    static std::vector<std::string> convertStrings(const std::vector<std::type_index>& types);
    // Destroys every direct child object (at the end of the frame, as any destroy).
    static void DestroyAllChildren(Platform::Ref<Platform::GameObject> object);
    // The first object of the list that is switched off itself; empty when none is.
    static Platform::Ref<Platform::GameObject> findInActiveObject(const std::vector<Platform::Ref<Platform::GameObject>>& list);
    static void SetLayerRecursively(Platform::GameObject& object, int layer);

    // Makes sure the named pool holds the template with at least `size` instances, made now and
    // waiting inactive under `parent`; when a spawn finds none waiting the pool makes one more and
    // tells `ObjectPool::Expanded`. Bad input (no name, no template, a size outside
    // 0..ObjectPool::kMaxSize) logs one error line and gives false.
    static bool CreatOrExpandPool(const Platform::Template& original, std::string_view poolName, int size,
                                  Platform::Ref<Platform::Transform> parent = {});
    // The pool made sure of as above, then an instance of the template from it under `parent`, at
    // the world origin with the template's local rotation; empty (after the error line) when the
    // pool could not be made sure of. The second form also hands back the pool.
    static Platform::Ref<Platform::GameObject> SpawnFromPool(const Platform::Template& original, std::string_view poolName,
                                                             int size, Platform::Ref<Platform::Transform> parent = {});
    static Platform::Ref<Platform::GameObject> SpawnFromPool(const Platform::Template& original, std::string_view poolName,
                                                             Platform::PoolHandle& pool, int size,
                                                             Platform::Ref<Platform::Transform> parent = {});

    // Walks the list from the end: an element that satisfies `clean` is removed; the first one
    // (from the end) that satisfies `match` ends the walk and is returned. Nothing when none does.
    template <class T, class Match, class Clean>
    static detail::Found<T> FindAndClean(std::vector<T>& list, Match&& match, Clean&& clean) {
        for (std::size_t i = list.size(); i-- > 0;) {
            if (clean(list[i])) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (match(list[i])) return list[i];
        }
        return detail::Found<T>{};
    }

    // The first T on the object (with includeSelf) or on its ancestors, nearest first.
    template <class T>
    static Platform::Ref<T> GetComponentInParents(const Platform::GameObject& object, bool includeSelf) {
        const Platform::GameObject* o = includeSelf ? &object : object.parent().Get();
        for (; o; o = o->parent().Get()) {
            if (auto found = o->GetComponent<T>()) return found;
        }
        return {};
    }

    // Components of the object (or of it and its active descendants) that implement I. A type
    // that is not an interface does not compile: "Specified type is not an interface!".
    template <class I>
    static InterfaceRef<I> GetInterface(const Platform::GameObject& object) {
        static_assert(Interface<I>, "Specified type is not an interface!");
        for (auto& c : object.GetComponents<Platform::Component>()) {
            if (dynamic_cast<I*>(c.Get())) return InterfaceRef<I>(c);
        }
        return {};
    }
    template <class I>
    static std::vector<InterfaceRef<I>> GetInterfaces(const Platform::GameObject& object) {
        static_assert(Interface<I>, "Specified type is not an interface!");
        return Implementing<I>(object.GetComponents<Platform::Component>());
    }
    template <class I>
    static InterfaceRef<I> GetInterfaceInChildren(const Platform::GameObject& object) {
        static_assert(Interface<I>, "Specified type is not an interface!");
        auto all = Implementing<I>(object.GetComponentsInChildren<Platform::Component>());
        return all.empty() ? InterfaceRef<I>() : all.front();
    }
    template <class I>
    static std::vector<InterfaceRef<I>> GetInterfacesInChildren(const Platform::GameObject& object) {
        static_assert(Interface<I>, "Specified type is not an interface!");
        return Implementing<I>(object.GetComponentsInChildren<Platform::Component>());
    }

private:
    template <class I>
    static std::vector<InterfaceRef<I>> Implementing(const std::vector<Platform::Ref<Platform::Component>>& components) {
        std::vector<InterfaceRef<I>> out;
        for (const auto& c : components) {
            if (dynamic_cast<I*>(c.Get())) out.emplace_back(c);
        }
        return out;
    }
};

struct SceneObjectUltis {
    static bool IsEditor() { return true; }
    // The object's T, added when it has none.
    template <class T>
    static Platform::Ref<T> GetOrAddComponent(Platform::GameObject& object) {
        if (auto found = object.GetComponent<T>()) return found;
        return object.AddComponent<T>();
    }
};

struct ComponentExtension {
    // Every component in the loaded scenes and the surviving set, inactive objects included;
    // taken on the first call and kept (in the engine) until changeScene clears it. Components
    // destroyed since then read as empty Refs.
    static const std::vector<Platform::Ref<Platform::Component>>& Monos();
    static void changeScene();
    // The same search for one type, uncached.
    template <class T>
    static std::vector<Platform::Ref<T>> FindObjectsOfTypeAll() {
        std::vector<Platform::Ref<T>> out;
        for (auto& root : Platform::Engine::Current().AllRootObjects()) {
            if (!root) continue;
            for (auto& c : root->GetComponentsInChildren<T>(true)) out.push_back(c);
        }
        return out;
    }
};

struct ResourceExtension {
    // The first sprite with that name among the sprites at the resource path; nothing, with one
    // error line, when none has it.
    static std::optional<Platform::Sprite> LoadAtlas(std::string_view path, std::string_view name);
};

struct SpriteExtends {
    // Always nothing.
    static std::optional<Platform::Sprite> loadSprite(std::string_view /*name*/) { return std::nullopt; }
};

struct ImageExtension {
    // Shows the sprite (none clears the image). With a non-zero box the image takes the sprite's
    // native size, scaled to fit the box with its aspect kept (whole pixels), its own scale left
    // as it was; with a non-zero box and no sprite the image's object is switched off.
    static void SetSprite(Platform::Image& image, const std::optional<Platform::Sprite>& sprite,
                          Platform::Vector2 box = {});
};

}  // namespace Plumvale
