#pragma once
// A list of listeners called in the order they were added. Invoke walks a copy, so a listener may
// add or remove listeners (its own included) while the event runs.
//
// Listeners are of two kinds. A persistent one is a binding the editor made in a template or a
// scene: it belongs to the object as its fields do, so copying the event (Instantiate copies
// components) copies it. One that code adds at run time belongs to that code and is not copied,
// so a copy whose own code adds its listener again hears each signal once.

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Platform {

// Told of every listener call while installed; tests count what one tap runs with it.
class ListenerCallWatch {
public:
    virtual ~ListenerCallWatch() = default;
    virtual void Called(const void* event, const std::type_info& listener) = 0;
    static ListenerCallWatch*& Current() {
        static ListenerCallWatch* current = nullptr;
        return current;
    }
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Event() = default;
    Event(const Event& other) : listeners_(PersistentOf(other)), lastId_(other.lastId_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            listeners_ = PersistentOf(other);
            lastId_ = other.lastId_;
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    ~Event() = default;

    // A run-time listener: not copied with the event.
    Id AddListener(Listener listener) { return Add(std::move(listener), false); }
    // An editor binding: copied with the event, as a field is.
    Id AddPersistentListener(Listener listener) { return Add(std::move(listener), true); }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    std::size_t PersistentListenerCount() const {
        std::size_t n = 0;
        for (const auto& e : listeners_) n += e.persistent ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& entry : copy) {
            if (!entry.fn) continue;
            if (auto* watch = ListenerCallWatch::Current()) watch->Called(this, entry.fn.target_type());
            entry.fn(args...);
        }
    }

private:
    struct Entry {
        Id id;
        Listener fn;
        bool persistent = false;
    };

    Id Add(Listener listener, bool persistent) {
        const Id id = ++lastId_;
        listeners_.push_back({id, std::move(listener), persistent});
        return id;
    }
    static std::vector<Entry> PersistentOf(const Event& other) {
        std::vector<Entry> kept;
        for (const auto& e : other.listeners_) {
            if (e.persistent) kept.push_back(e);
        }
        return kept;
    }

    std::vector<Entry> listeners_;
    // Ids go on from the original's, so an id taken on the original never names a copy's own.
    Id lastId_ = 0;
};

}  // namespace Platform
