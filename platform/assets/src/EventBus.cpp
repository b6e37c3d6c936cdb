/*
 * Delivers events to subscribers by the event's type, synchronously and in the order they
 * subscribed. Subscribing returns a token with an id, and a second map leads from that id back to
 * the type's list for removal. Publishing walks a copy of the list, so subscribers may subscribe,
 * unsubscribe or publish while being called.
 */
#include "platform/assets/EventBus.h"

#include <map>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

#include "TypeName.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Platform {

namespace {

// Counts nested publishes of all types together: 32 may be active at once, and the next one inside
// them is dropped.
constexpr int kMaxDepth = 32;

struct Subscriber {
    std::uint64_t id = 0;
    std::function<void(const void*)> fn;
    Ref<Object> owner;
    // Tells a subscription made without an owner from one whose owner is gone; the reference alone
    // is false in both cases.
    bool owned = false;
    bool removed = false;
};

struct BusState {
    std::map<std::type_index, std::vector<std::shared_ptr<Subscriber>>> byType;
    std::unordered_map<std::uint64_t, std::type_index> typeOf;
    std::uint64_t lastId = 0;
    int depth = 0;
};

BusState& Bus() { return Engine::Current().Static<BusState>(); }

bool Remove(BusState& bus, std::uint64_t id) {
    const auto at = bus.typeOf.find(id);
    if (at == bus.typeOf.end()) return false;
    auto& list = bus.byType[at->second];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            list.erase(it);
            break;
        }
    }
    bus.typeOf.erase(at);
    return true;
}

// Restores the depth on every way out of a publish, including an exception from a subscriber.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

namespace detail {

Subscription BusSubscribe(std::type_index type, std::function<void(const void*)> fn, Ref<Object> owner) {
    BusState& bus = Bus();
    auto sub = std::make_shared<Subscriber>();
    sub->id = ++bus.lastId;
    sub->fn = std::move(fn);
    sub->owned = owner.Slot() != RefBase::kNoSlot;
    sub->owner = owner;
    bus.byType[type].push_back(sub);
    bus.typeOf.emplace(sub->id, type);
    return Subscription{sub->id};
}

void BusPublish(const std::type_info& type, const void* event) {
    BusState& bus = Bus();
    if (bus.depth >= kMaxDepth) {
        Debug::LogError("EventBus: " + TypeName(type) + " is published from its own subscribers " +
                        std::to_string(kMaxDepth) + " deep (a likely loop); this publish is dropped");
        return;
    }
    DepthGuard guard{bus.depth};
    const auto it = bus.byType.find(std::type_index(type));
    if (it == bus.byType.end()) return;
    // Copying shared pointers keeps each subscriber alive through the loop. Those added during
    // this publish are not in the copy and hear only later ones.
    const auto snapshot = it->second;
    for (const auto& sub : snapshot) {
        if (sub->removed) continue;
        // Subscribers of dead owners are removed lazily, at the next publish that reaches them.
        if (sub->owned && !sub->owner) {
            Remove(bus, sub->id);
            continue;
        }
        sub->fn(event);
    }
}

std::size_t BusSubscriberCount(std::type_index type) {
    const BusState& bus = Bus();
    const auto it = bus.byType.find(type);
    if (it == bus.byType.end()) return 0;
    std::size_t n = 0;
    for (const auto& sub : it->second) {
        // Dead owners may still be listed, so they are left out of the count by the same test.
        if (!sub->removed && (!sub->owned || sub->owner)) ++n;
    }
    return n;
}

}  // namespace detail

bool EventBus::Unsubscribe(Subscription& token) {
    if (!token) return false;
    const bool removed = Remove(Bus(), token.id);
    // Cleared even if nothing was found, so using the same token again returns false at the first
    // check.
    token = {};
    return removed;
}

}  // namespace Platform
