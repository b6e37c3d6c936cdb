#pragma once
// Objects the engine hands out, and Ref<T>, the weak handle through which code keeps them.
//
// A Ref is a slot index plus a generation. The object's states, and what `if (ref)` answers:
//   alive              -> true
//   destroy requested  -> true  (the object finishes the frame; IsDestroyRequested() says so)
//   gone               -> false (destruction ran at the end of the frame; the slot may be reused,
//                                 and a Ref to the old occupant stays false)
// Dereferencing an empty or gone Ref is a broken invariant and stops the program with a message.

#include <cstdint>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Platform {

class Object;
class ObjectRegistry;
class RefBase;

namespace detail {
[[noreturn]] void FatalEmptyRef(const char* typeName);

// The current engine's table of live objects (null with no engine); the engine keeps it in step
// with Engine::Current(). Refs resolve through it on every use, so the lookup stays inline.
inline const ObjectRegistry* currentRegistry = nullptr;

// While an object tree is cloned, every Ref copied is recorded so that refs into the original
// tree can be pointed at the copies afterwards.
struct RefCloneContext;
inline thread_local RefCloneContext* t_cloneContext = nullptr;
inline RefCloneContext* CurrentCloneContext() { return t_cloneContext; }
inline void SetCloneContext(RefCloneContext* context) { t_cloneContext = context; }
void TrackClonedRef(RefBase* ref);
void UntrackClonedRef(RefBase* ref);
}  // namespace detail

class RefBase {
public:
    static constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

    RefBase() = default;
    RefBase(const RefBase& other) : slot_(other.slot_), generation_(other.generation_) {
        if (detail::CurrentCloneContext()) detail::TrackClonedRef(this);
    }
    RefBase& operator=(const RefBase& other) {
        slot_ = other.slot_;
        generation_ = other.generation_;
        if (detail::CurrentCloneContext()) detail::TrackClonedRef(this);
        return *this;
    }
    ~RefBase() {
        if (detail::CurrentCloneContext()) detail::UntrackClonedRef(this);
    }

    Object* GetObject() const;
    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    void Reset() { slot_ = kNoSlot; generation_ = 0; }

protected:
    void Assign(const Object* object);
    void AssignRaw(std::uint32_t slot, std::uint32_t generation) { slot_ = slot; generation_ = generation; }
    friend struct detail::RefCloneContext;

    std::uint32_t slot_ = kNoSlot;
    std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit, so `= nullptr` reads naturally
    Ref(T* object) { Assign(object); }  // NOLINT
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : RefBase(other) {}  // NOLINT: derived-to-base like a pointer

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Another type of the same object, or an empty Ref when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    // Two refs are equal when they resolve to the same live object; gone refs equal the empty ref.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(GetObject()) == static_cast<const Object*>(other.GetObject());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* Checked() const {
        T* p = Get();
        if (!p) detail::FatalEmptyRef(typeid(T).name());
        return p;
    }
};

// Base of everything the engine hands out a Ref to. Not copyable by users: a copy is a clone,
// which only the engine makes (it gets a slot of its own).
class Object {
public:
    Object(Object&&) = delete;
    Object& operator=(const Object&) = delete;
    Object& operator=(Object&&) = delete;
    virtual ~Object();

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    // Unique for the life of the engine, never reused.
    std::uint64_t InstanceId() const { return instanceId_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    Object();
    Object(const Object&);

private:
    friend class Engine;
    std::uint32_t slot_ = RefBase::kNoSlot;
    std::uint32_t generation_ = 0;
    std::uint64_t instanceId_ = 0;
    bool destroyRequested_ = false;
};

static_assert(!std::is_copy_assignable_v<Object> && !std::is_move_constructible_v<Object>);

inline void RefBase::Assign(const Object* object) {
    if (object) {
        slot_ = object->Slot();
        generation_ = object->Generation();
    } else {
        Reset();
    }
}

// The table of live objects. Removing an object moves its slot's generation on.
class ObjectRegistry {
public:
    void Add(Object& object, std::uint32_t& slot, std::uint32_t& generation);
    void Remove(std::uint32_t slot);
    Object* Get(std::uint32_t slot, std::uint32_t generation) const {
        if (slot >= slots_.size()) return nullptr;
        const Entry& e = slots_[slot];
        return e.generation == generation ? e.object : nullptr;
    }
    std::size_t LiveCount() const { return slots_.size() - free_.size(); }
    // New slots start at this generation; each engine takes its own range, so a Ref kept from an
    // earlier engine does not resolve in a later one.
    void SetInitialGeneration(std::uint32_t generation) { initialGeneration_ = generation; }

private:
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Entry> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t initialGeneration_ = 0;
};

inline Object* RefBase::GetObject() const {
    const ObjectRegistry* registry = detail::currentRegistry;
    return slot_ == kNoSlot || !registry ? nullptr : registry->Get(slot_, generation_);
}

namespace detail {
struct RefCloneContext {
    std::unordered_set<RefBase*> copied;
    struct Target {
        std::uint32_t originalGeneration;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    std::unordered_map<std::uint32_t, Target> map;  // by the original's slot
    void Remap();
};
}  // namespace detail

}  // namespace Platform
