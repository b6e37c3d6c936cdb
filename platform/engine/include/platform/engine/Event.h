#pragma once
// A list of listeners called in the order they were added. Invoke walks a copy, so a listener may
// add or remove listeners (its own included) while the event runs.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener listener) {
        const Id id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& entry : copy) {
            if (entry.fn) entry.fn(args...);
        }
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace Platform
