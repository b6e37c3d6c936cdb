/*
 * Helpers over the engine's scene objects, pools, sprites and images. Type listing runs in two
 * steps: one call collects the type ids of an object's components, another turns such ids into
 * short readable names. Spawning always fills the named pool first and then takes an instance from
 * it. The component list is scanned once per engine and then served from a cache until
 * changeScene() drops it, so objects made in between are not in it.
 */
#include "game/common/SceneObjectExtensions.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace Plumvale {

using Platform::GameObject;
using Platform::Ref;

namespace {

std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer must be released with free,
    // not delete.
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

// "Ns::Inner::Name<Ns::Arg>" -> "Name<Ns::Arg>"
std::string WithoutNamespace(const std::string& name) {
    const std::size_t bracket = name.find('<');
    // The search starts at the bracket and goes backwards, so a "::" inside the template arguments
    // is not taken: for "A::Pool<B::C>" the bracket is at 7, the match at 1, and "Pool<B::C>" is
    // left.
    const std::size_t colons = name.rfind("::", bracket == std::string::npos ? std::string::npos : bracket);
    if (colons == std::string::npos || (bracket != std::string::npos && colons > bracket)) return name;
    return name.substr(colons + 2);
}

struct MonoCache {
    // Kept apart from the list so that a scan that found nothing still counts as done.
    bool taken = false;
    std::vector<Ref<Platform::Component>> components;
};

}  // namespace

std::vector<std::type_index> SceneObjectExtensions::getAllComponentStringType(Ref<GameObject> object) {
    std::vector<std::type_index> types;
    if (!object) return types;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        const Platform::Component* c = object->ComponentAt(i);
        // Two components of one type give two entries, in component order.
        if (c && !c->IsDestroyRequested()) types.emplace_back(typeid(*c));
    }
    return types;
}

std::vector<std::string> SceneObjectExtensions::convertStrings(const std::vector<std::type_index>& types) {
    std::vector<std::string> names;
    names.reserve(types.size());
    for (const auto& t : types) names.push_back(WithoutNamespace(Demangled(t.name())));
    return names;
}

void SceneObjectExtensions::DestroyAllChildren(Ref<GameObject> object) {
    if (!object) return;
    const std::vector<Ref<GameObject>> children = object->children();  // a copy: destroying edits the list
    for (const auto& child : children) {
        if (child) Platform::Destroy(child);
    }
}

Ref<GameObject> SceneObjectExtensions::findInActiveObject(const std::vector<Ref<GameObject>>& list) {
    for (const auto& object : list) {
        if (object && !object->activeSelf()) return object;
    }
    return {};
}

void SceneObjectExtensions::SetLayerRecursively(GameObject& object, int layer) {
    object.layer = layer;
    for (const auto& child : object.children()) {
        if (child) SetLayerRecursively(*child, layer);
    }
}

bool SceneObjectExtensions::CreatOrExpandPool(const Platform::Template& original, std::string_view poolName, int size,
                                              Ref<Platform::Transform> parent) {
    return Platform::ObjectPool::Fill(poolName, original, size, std::move(parent));
}

Ref<GameObject> SceneObjectExtensions::SpawnFromPool(const Platform::Template& original, std::string_view poolName,
                                                     int size, Ref<Platform::Transform> parent) {
    Platform::PoolHandle pool;
    return SpawnFromPool(original, poolName, pool, size, std::move(parent));
}

Ref<GameObject> SceneObjectExtensions::SpawnFromPool(const Platform::Template& original, std::string_view poolName,
                                                     Platform::PoolHandle& pool, int size,
                                                     Ref<Platform::Transform> parent) {
    // Cleared first, so a failed fill leaves the caller an empty handle and not the one passed in.
    pool = {};
    // `parent` is copied here because the spawn below still needs it.
    if (!CreatOrExpandPool(original, poolName, size, parent)) return {};
    pool = Platform::PoolHandle(std::string(poolName));
    Ref<GameObject> instance = pool.Spawn(original, std::move(parent));
    if (instance) instance->transform().SetPosition({});  // its local rotation is the template's already
    return instance;
}

// The reference points into the cache itself: changeScene() empties the same vector, so don't hold
// it or iterate over it across that call.
const std::vector<Ref<Platform::Component>>& ComponentExtension::Monos() {
    MonoCache& cache = Platform::Engine::Current().Static<MonoCache>();
    if (!cache.taken) {
        cache.components = FindObjectsOfTypeAll<Platform::Component>();
        cache.taken = true;
    }
    return cache.components;
}

void ComponentExtension::changeScene() {
    MonoCache& cache = Platform::Engine::Current().Static<MonoCache>();
    cache.components.clear();
    cache.taken = false;
}

std::optional<Platform::Sprite> ResourceExtension::LoadAtlas(std::string_view path, std::string_view name) {
    for (const auto& sprite : Platform::Sprites::LoadAll(path)) {
        if (sprite.name == name) return sprite;
    }
    Platform::Debug::LogError("LoadAtlas: no sprite \"" + std::string(name) + "\" at \"" + std::string(path) + "\"");
    return std::nullopt;
}

// A zero `box` changes the sprite name only, leaving size and active state alone, even when there
// is no sprite.
void ImageExtension::SetSprite(Platform::Image& image, const std::optional<Platform::Sprite>& sprite, Platform::Vector2 box) {
    image.sprite = sprite ? sprite->name : std::string();
    if (box == Platform::Vector2{}) return;
    Platform::Transform& t = image.transform();
    const Platform::Vector3 scale = t.localScale;
    t.localScale = Platform::Vector3::One();
    if (sprite) {
        const Platform::Vector2 native = sprite->size;
        t.sizeDelta = native;
        if (native.x > 0.f && native.y > 0.f) {
            // The smaller ratio keeps the proportions and fits both sides: a 200x100 sprite in a
            // 100x100 box gives min(0.5, 1) = 0.5, so 100x50. Small sprites are enlarged the same
            // way.
            const float ratio = std::min(box.x / native.x, box.y / native.y);
            t.sizeDelta = {std::trunc(native.x * ratio), std::trunc(native.y * ratio)};
        }
    }
    t.localScale = scale;
    // A later call with a sprite does not switch the object on again; the caller has to.
    if (!sprite) image.GetGameObject().SetActive(false);
}

}  // namespace Plumvale
