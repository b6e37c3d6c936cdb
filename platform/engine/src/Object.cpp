#include "platform/engine/Object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/Engine.h"

namespace Platform {
namespace detail {

[[noreturn]] void FatalEmptyRef(const char* typeName) {
    std::fprintf(stderr, "fatal: dereferenced an empty or destroyed Ref<%s>\n", typeName);
    std::abort();
}

void TrackClonedRef(RefBase* ref) { t_cloneContext->copied.insert(ref); }
void UntrackClonedRef(RefBase* ref) { t_cloneContext->copied.erase(ref); }

// Redirects refs that pointed at a cloned original; others keep their target. Slot 5, generation 2
// moves to the mapped copy only if the recorded original generation is also 2.
void RefCloneContext::Remap() {
    for (RefBase* ref : copied) {
        const auto it = map.find(ref->slot_);
        if (it != map.end() && it->second.originalGeneration == ref->generation_) {
            ref->AssignRaw(it->second.slot, it->second.generation);
        }
    }
}

}  // namespace detail

Object::Object() {
    Engine& engine = Engine::Current();
    engine.registry().Add(*this, slot_, generation_);
    instanceId_ = engine.NextInstanceId();
}

// A copy gets its own slot and instance id, never the source's identity.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    if (slot_ != RefBase::kNoSlot) {
        if (Engine* engine = Engine::CurrentOrNull()) engine->registry().Remove(slot_);
    }
}

void ObjectRegistry::Add(Object& object, std::uint32_t& slot, std::uint32_t& generation) {
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({nullptr, initialGeneration_});
    }
    slots_[slot].object = &object;
    generation = slots_[slot].generation;
}

void ObjectRegistry::Remove(std::uint32_t slot) {
    // Ignoring an empty slot keeps it from entering free_ twice, which would give two objects the
    // same slot.
    if (slot >= slots_.size() || !slots_[slot].object) return;
    slots_[slot].object = nullptr;
    ++slots_[slot].generation;
    free_.push_back(slot);
}

}  // namespace Platform
