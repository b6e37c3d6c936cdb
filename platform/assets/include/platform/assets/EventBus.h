#pragma once
// The event bus: publish an event value of any type; every subscriber to exactly that type is
// called at once, in the order it subscribed. Subscribing hands back a token to unsubscribe with.
// A subscriber may name an owner object; once the owner is gone it is skipped and dropped.
// Subscriptions live in the current engine.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/engine/Object.h"

namespace Platform {

struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Subscription, Subscription) = default;
};

namespace detail {
Subscription BusSubscribe(std::type_index type, std::function<void(const void*)> fn, Ref<Object> owner);
void BusPublish(const std::type_info& type, const void* event);
std::size_t BusSubscriberCount(std::type_index type);
}  // namespace detail

struct EventBus {
    // An empty function subscribes nothing and returns an empty token.
    template <class E>
    static Subscription Subscribe(std::function<void(const E&)> fn, Ref<Object> owner = {}) {
        if (!fn) return {};
        return detail::BusSubscribe(
            typeid(E), [fn = std::move(fn)](const void* event) { fn(*static_cast<const E*>(event)); }, owner);
    }

    // Ends a subscription and clears the token. False when the token is empty or already ended.
    static bool Unsubscribe(Subscription& token);

    // A subscriber removed by an earlier one during this publish is not called. Publishing from a
    // subscriber nests; nesting deeper than a loop could explain logs one error and is dropped.
    template <class E>
    static void Publish(const E& event) {
        detail::BusPublish(typeid(E), &event);
    }

    // Subscribers to E that would be called now.
    template <class E>
    static std::size_t SubscriberCount() {
        return detail::BusSubscriberCount(typeid(E));
    }
};

}  // namespace Platform
