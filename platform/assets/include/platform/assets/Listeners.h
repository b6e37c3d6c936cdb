#pragma once
// The listener list behind scriptable variables, event assets and the localisation table.
//
// Listeners run in the order they were added. One removed while a notification runs is not
// called after its removal; one added while it runs is first called by the next notification.
// A listener may name an owner object: once the owner is gone the listener is skipped and
// dropped, so a component that never removed its listener is not called after its destruction.
// Only the list's owner notifies (Notify is protected); callers add and remove.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace Platform {

using ListenerId = std::uint64_t;

template <class... Args>
class Listeners {
public:
    using Fn = std::function<void(Args...)>;

    Listeners() = default;
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    // The id to remove it with; 0 (nothing added) for an empty function.
    ListenerId Add(Fn fn, Ref<Object> owner = {}) {
        if (!fn) return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = ++lastId_;
        entry->fn = std::move(fn);
        entry->owned = owner.Slot() != RefBase::kNoSlot;
        entry->owner = owner;
        entries_.push_back(std::move(entry));
        return lastId_;
    }

    // False when no listener has that id (already removed, or never added).
    bool Remove(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id && !(*it)->removed) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void RemoveAll() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }

    // Listeners that would be called now (those whose owner is gone do not count).
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : entries_) {
            if (!e->removed && (!e->owned || e->owner)) ++n;
        }
        return n;
    }

protected:
    // Nesting deeper than this is a listener loop (a listener that raises what it listens to).
    static constexpr int kMaxDepth = 32;

    // Calls the listeners in order while `keepGoing()` holds. Returns false, calling nobody, when
    // notifications of this list are already nested kMaxDepth deep.
    template <class KeepGoing>
    bool Notify(const KeepGoing& keepGoing, Args... args) {
        if (depth_ >= kMaxDepth) return false;
        DepthGuard guard{depth_};
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!keepGoing()) break;
            if (e->removed) continue;
            if (e->owned && !e->owner) {
                Remove(e->id);
                continue;
            }
            e->fn(args...);
        }
        return true;
    }

private:
    struct Entry {
        ListenerId id = 0;
        Fn fn;
        Ref<Object> owner;
        bool owned = false;
        bool removed = false;
    };
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    };

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
    int depth_ = 0;
};

}  // namespace Platform
