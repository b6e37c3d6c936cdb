/*
 * Keeps named pools of game objects that are switched off and reused instead of destroyed. Fill
 * builds inactive instances ahead of time, Spawn takes a waiting one or builds another, and
 * Despawn puts it back in the list it belongs to. The current engine holds all the state,
 * including a record by instance id of the pool and item behind each instance, so Despawn needs
 * nothing but the object. A pool has to come from Register or Fill before Spawn can find it.
 */
#include "platform/media/ObjectPool.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {
namespace {

// One template of a pool, with the local placement its instances come out with.
struct Item {
    Template original;
    // False until Make has read the placement off an instance; Register clears it so that a new
    // template is measured afresh.
    bool placed = false;
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    Vector3 localEuler;
    // Used as a stack: Fill and Despawn push at the back, Take pops there. An object destroyed
    // elsewhere stays listed for a while, so readers test each entry.
    std::vector<Ref<GameObject>> waiting;

    void Place(GameObject& instance) const {
        Transform& t = instance.transform();
        t.localPosition = localPosition;
        t.localScale = localScale;
        t.SetLocalEulerAngles(localEuler);
    }
};

// Item 0 is the template Register gives; Fill adds the others.
struct Pool {
    // Made::item stores positions in this list, so items are appended but never removed or
    // reordered.
    std::vector<Item> items;
};

struct Made {
    Ref<GameObject> instance;
    std::string pool;
    std::size_t item = 0;
};

using PoolMap = std::map<std::string, Pool, std::less<>>;

struct Pools {
    PoolMap byName;
    // Which pool made an instance, by its instance id (ids are never reused). Instances that are
    // gone (their scene unloaded) are dropped whenever the map has doubled since the last sweep.
    std::map<std::uint64_t, Made> madeBy;
    // The next sweep size, never below 64: if 40 entries survive a sweep the next comes at 80, if
    // 10 survive it comes at 64.
    std::size_t sweepAt = 64;
    Event<const std::string&, const std::string&> expanded;

    // Sweeping only at the threshold spreads the cost of walking the whole map over many calls.
    // The waiting lists are swept too, since Take drops dead entries only as it reaches them.
    void Remember(const Ref<GameObject>& instance, const std::string& pool, std::size_t item) {
        madeBy[instance->InstanceId()] = {instance, pool, item};
        if (madeBy.size() < sweepAt) return;
        std::erase_if(madeBy, [](const auto& entry) { return !entry.second.instance; });
        for (auto& [name, p] : byName) {
            for (auto& it : p.items) std::erase_if(it.waiting, [](const Ref<GameObject>& w) { return !w; });
        }
        sweepAt = std::max<std::size_t>(64, 2 * madeBy.size());
    }

    // Records the instance before returning it, so Despawn can recognise it later. When
    // Instantiate gives nothing, neither the placement nor the map changes.
    Ref<GameObject> Make(PoolMap::iterator pool, std::size_t index, Ref<Transform> parent) {
        Item& item = pool->second.items[index];
        Ref<GameObject> instance = Instantiate(item.original, parent);
        if (!instance) return instance;
        // Read here, before a caller can move the object, so these are the template's own local
        // values.
        if (!item.placed) {
            const Transform& t = instance->transform();
            item.localPosition = t.localPosition;
            item.localScale = t.localScale;
            item.localEuler = t.localEulerAngles();
            item.placed = true;
        }
        Remember(instance, pool->first, index);
        return instance;
    }

    // A waiting instance, or a new one (the pool grows by one and says so).
    Ref<GameObject> Take(PoolMap::iterator pool, std::size_t index, Ref<Transform> parent, bool asBuilt) {
        auto& waiting = pool->second.items[index].waiting;
        // Entries that are gone or about to be destroyed are popped and forgotten until a usable
        // one turns up.
        while (!waiting.empty()) {
            Ref<GameObject> instance = waiting.back();
            waiting.pop_back();
            if (!instance || instance->IsDestroyRequested()) continue;
            instance->transform().SetParent(parent, false);
            // Parent and placement are set before activation, so the object is already in position
            // when it becomes active. A newly made instance skips this because it comes straight
            // from the template.
            if (asBuilt) pool->second.items[index].Place(*instance);
            instance->SetActive(true);
            return instance;
        }
        Ref<GameObject> instance = Make(pool, index, parent);
        // A copy: a listener may add templates to the pool, which moves its items.
        const std::string path = pool->second.items[index].original.path();
        // Raised after Make has recorded the instance, so a listener asking for Size already sees
        // it counted.
        if (instance) expanded.Invoke(pool->first, path);
        return instance;
    }

    // Counts waiting and handed-out instances alike, leaving out those gone or due for
    // destruction. It walks every remembered instance of every pool.
    int Live(std::string_view pool, std::size_t item) const {
        int n = 0;
        for (const auto& [id, made] : madeBy) {
            if (made.item == item && made.pool == pool && made.instance && !made.instance->IsDestroyRequested()) ++n;
        }
        return n;
    }
};

Pools& ThePools() { return Engine::Current().Static<Pools>(); }

// Templates are matched by path, so two Template values with the same path share one item. The
// list's size is the answer for "not found".
std::size_t FindItem(const Pool& pool, const std::string& path) {
    for (std::size_t i = 0; i < pool.items.size(); ++i) {
        if (pool.items[i].original && pool.items[i].original.path() == path) return i;
    }
    return pool.items.size();
}

}  // namespace

// Registering a name again replaces the template in slot 0 and leaves the other items at their
// indexes, which madeBy relies on.
void ObjectPool::Register(std::string name, Template original) {
    auto& items = ThePools().byName[std::move(name)].items;
    if (items.empty()) items.emplace_back();
    items.front().original = std::move(original);
    items.front().placed = false;
}

bool ObjectPool::Has(std::string_view name) { return ThePools().byName.contains(name); }

Ref<GameObject> ObjectPool::Spawn(std::string_view name, Ref<Transform> parent) {
    Pools& pools = ThePools();
    const auto it = pools.byName.find(name);
    if (it == pools.byName.end() || it->second.items.empty() || !it->second.items.front().original) {
        Debug::LogError("ObjectPool: no pool named \"" + std::string(name) + "\"");
        return {};
    }
    // With asBuilt false, a reused instance keeps the local transform it had when it was handed
    // back, unless SetParent changes it.
    return pools.Take(it, 0, std::move(parent), false);
}

// Tops the pool up to size instances of this template; it does not add size more. The arguments
// are checked before the pool is looked up, so a refused call creates no pool. Size 0 is valid: it
// adds the template and builds nothing.
bool ObjectPool::Fill(std::string_view name, const Template& original, int size, Ref<Transform> parent) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) {
        Debug::LogError("ObjectPool: a pool needs a name");
        return false;
    }
    if (!original || original.path().empty()) {
        Debug::LogError("ObjectPool: pool " + quoted + " was given " +
                        (original ? "a template with no path" : "an empty template"));
        return false;
    }
    if (size < 0 || size > kMaxSize) {
        Debug::LogError("ObjectPool: size " + std::to_string(size) + " for pool " + quoted + " is outside 0 to " +
                        std::to_string(kMaxSize));
        return false;
    }
    Pools& pools = ThePools();
    auto pool = pools.byName.find(name);
    if (pool == pools.byName.end()) pool = pools.byName.emplace(std::string(name), Pool{}).first;
    std::size_t index = FindItem(pool->second, original.path());
    if (index == pool->second.items.size()) {
        pool->second.items.emplace_back();
        pool->second.items.back().original = original;
    }
    // Live is costly, so it is called once and the loop counts on from there. With size 10, 4
    // waiting and 3 in play, it starts at 7 and makes 3. Instances made before a failure stay in
    // the pool.
    for (int live = pools.Live(name, index); live < size; ++live) {
        Ref<GameObject> instance = pools.Make(pool, index, parent);
        if (!instance) {
            Debug::LogError("ObjectPool: template \"" + original.path() + "\" made nothing for pool " + quoted);
            return false;
        }
        instance->SetActive(false);
        pool->second.items[index].waiting.push_back(instance);
    }
    return true;
}

// Finds only templates that the pool already holds, and resets a reused instance to the template's
// placement.
Ref<GameObject> ObjectPool::Spawn(std::string_view name, const Template& original, Ref<Transform> parent) {
    Pools& pools = ThePools();
    const auto pool = pools.byName.find(name);
    if (pool == pools.byName.end()) {
        Debug::LogError("ObjectPool: no pool named \"" + std::string(name) + "\"");
        return {};
    }
    const std::size_t index = FindItem(pool->second, original.path());
    if (!original || index == pool->second.items.size()) {
        Debug::LogError("ObjectPool: pool \"" + std::string(name) + "\" holds no template \"" + original.path() + "\"");
        return {};
    }
    return pools.Take(pool, index, std::move(parent), true);
}

// Includes instances in play as well as waiting ones; an unknown pool or template counts as 0.
int ObjectPool::Size(std::string_view name, const Template& original) {
    const Pools& pools = ThePools();
    const auto pool = pools.byName.find(name);
    if (pool == pools.byName.end() || !original) return 0;
    const std::size_t index = FindItem(pool->second, original.path());
    return index == pool->second.items.size() ? 0 : pools.Live(name, index);
}

// Listeners receive the pool name and the template path. Only growth during a Spawn is announced,
// not the instances Fill makes.
Event<const std::string&, const std::string&>& ObjectPool::Expanded() { return ThePools().expanded; }

void ObjectPool::Despawn(Ref<GameObject> instance) {
    if (!instance) return;
    Pools& pools = ThePools();
    // An unknown instance and a recorded one whose pool cannot be found both end as byName.end(),
    // so one test covers them.
    const auto made = pools.madeBy.find(instance->InstanceId());
    const auto pool = made == pools.madeBy.end() ? pools.byName.end() : pools.byName.find(made->second.pool);
    if (pool == pools.byName.end() || made->second.item >= pool->second.items.size()) {
        Debug::LogWarning("ObjectPool: \"" + instance->name() + "\" was not made by a pool; it is destroyed");
        Destroy(instance);
        return;
    }
    instance->SetActive(false);
    auto& waiting = pool->second.items[made->second.item].waiting;
    // Without this check the same object would be listed twice and later handed to two callers.
    for (const auto& w : waiting) {
        if (w == instance) return;  // handed back twice
    }
    waiting.push_back(instance);
}

// Sums over all templates of the pool and skips dead entries, so it can be lower than the combined
// list lengths.
int ObjectPool::Waiting(std::string_view name) {
    const auto it = ThePools().byName.find(name);
    if (it == ThePools().byName.end()) return 0;
    int n = 0;
    for (const auto& item : it->second.items) {
        for (const auto& w : item.waiting) n += (w && !w->IsDestroyRequested()) ? 1 : 0;
    }
    return n;
}

// Counts map entries, including those of vanished instances that no sweep has dropped yet.
std::size_t ObjectPool::Remembered() { return ThePools().madeBy.size(); }

}  // namespace Platform
