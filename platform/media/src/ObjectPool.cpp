#include "platform/media/ObjectPool.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {
namespace {

struct Pool {
    Template original;
    std::vector<Ref<GameObject>> waiting;
};

struct Made {
    Ref<GameObject> instance;
    std::string pool;
};

struct Pools {
    std::map<std::string, Pool, std::less<>> byName;
    // Which pool made an instance, by its instance id (ids are never reused). Instances that are
    // gone (their scene unloaded) are dropped whenever the map has doubled since the last sweep.
    std::map<std::uint64_t, Made> madeBy;
    std::size_t sweepAt = 64;

    void Remember(const Ref<GameObject>& instance, const std::string& pool) {
        madeBy[instance->InstanceId()] = {instance, pool};
        if (madeBy.size() < sweepAt) return;
        std::erase_if(madeBy, [](const auto& entry) { return !entry.second.instance; });
        for (auto& [name, p] : byName) std::erase_if(p.waiting, [](const Ref<GameObject>& w) { return !w; });
        sweepAt = std::max<std::size_t>(64, 2 * madeBy.size());
    }
};

Pools& ThePools() { return Engine::Current().Static<Pools>(); }

}  // namespace

void ObjectPool::Register(std::string name, Template original) { ThePools().byName[std::move(name)].original = std::move(original); }

bool ObjectPool::Has(std::string_view name) { return ThePools().byName.contains(name); }

Ref<GameObject> ObjectPool::Spawn(std::string_view name, Ref<Transform> parent) {
    Pools& pools = ThePools();
    const auto it = pools.byName.find(name);
    if (it == pools.byName.end() || !it->second.original) {
        Debug::LogError("ObjectPool: no pool named \"" + std::string(name) + "\"");
        return {};
    }
    auto& waiting = it->second.waiting;
    while (!waiting.empty()) {
        Ref<GameObject> instance = waiting.back();
        waiting.pop_back();
        if (!instance || instance->IsDestroyRequested()) continue;
        instance->transform().SetParent(parent, false);
        instance->SetActive(true);
        return instance;
    }
    Ref<GameObject> instance = Instantiate(it->second.original, parent);
    if (instance) pools.Remember(instance, it->first);
    return instance;
}

void ObjectPool::Despawn(Ref<GameObject> instance) {
    if (!instance) return;
    Pools& pools = ThePools();
    const auto made = pools.madeBy.find(instance->InstanceId());
    const auto pool = made == pools.madeBy.end() ? pools.byName.end() : pools.byName.find(made->second.pool);
    if (pool == pools.byName.end()) {
        Debug::LogWarning("ObjectPool: \"" + instance->name() + "\" was not made by a pool; it is destroyed");
        Destroy(instance);
        return;
    }
    instance->SetActive(false);
    for (const auto& w : pool->second.waiting) {
        if (w == instance) return;  // handed back twice
    }
    pool->second.waiting.push_back(instance);
}

int ObjectPool::Waiting(std::string_view name) {
    const auto it = ThePools().byName.find(name);
    if (it == ThePools().byName.end()) return 0;
    int n = 0;
    for (const auto& w : it->second.waiting) n += (w && !w->IsDestroyRequested()) ? 1 : 0;
    return n;
}

std::size_t ObjectPool::Remembered() { return ThePools().madeBy.size(); }

}  // namespace Platform
