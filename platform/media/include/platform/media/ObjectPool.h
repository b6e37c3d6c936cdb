#pragma once
// The named object pool: templates registered under a name, instances spawned from them and
// handed back to be reused. Pooled instances wait inactive; the pool lives in the current engine,
// and instances destroyed by someone else simply drop out of it.
//
// A pool may hold several templates (told apart by their resource path), each with a size: the
// live instances the pool has made of it. A pool is filled up to a size at once, and grows by one
// whenever a spawn finds nothing waiting; `Expanded` tells listeners of each such growth.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Platform {

struct ObjectPool {
    // Largest size a pool is filled to at once: every instance is made on the spot.
    static constexpr int kMaxSize = 10000;

    // Registers (or replaces) the template of a pool.
    static void Register(std::string name, Template original);
    static bool Has(std::string_view name);
    // A waiting instance reactivated under `parent`, or a new one. An unknown name logs one error
    // line and gives an empty Ref.
    static Ref<GameObject> Spawn(std::string_view name, Ref<Transform> parent = {});

    // Makes sure pool `name` exists, holds `original` and has at least `size` live instances of
    // it; the new ones wait inactive under `parent`. An empty name, a template that is empty or
    // has no path, or a size outside 0..kMaxSize logs one error line, changes nothing and gives
    // false.
    static bool Fill(std::string_view name, const Template& original, int size, Ref<Transform> parent = {});
    // A waiting instance of `original` from pool `name` (or a new one, the pool growing by one),
    // under `parent` with the template's own local placement. A pool or template the pool does
    // not hold logs one error line and gives an empty Ref.
    static Ref<GameObject> Spawn(std::string_view name, const Template& original, Ref<Transform> parent = {});
    // Live instances of `original` that pool `name` has made, waiting or out; 0 when it holds none.
    static int Size(std::string_view name, const Template& original);
    // Told (pool name, template path) each time a spawn found nothing waiting and made one more.
    static Event<const std::string&, const std::string&>& Expanded();

    // Deactivates the instance and keeps it for the next Spawn of its pool. An object the pool did
    // not make is destroyed instead, with one warning line.
    static void Despawn(Ref<GameObject> instance);
    // Instances waiting in a pool, all its templates together (gone ones not counted).
    static int Waiting(std::string_view name);
    // Instances the pools remember making; those gone are forgotten as more are made.
    static std::size_t Remembered();
};

// A pool as a value, as the scene-object helpers hand it back: its name and the pool's calls.
class PoolHandle {
public:
    PoolHandle() = default;
    explicit PoolHandle(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    explicit operator bool() const { return !name_.empty() && ObjectPool::Has(name_); }
    Ref<GameObject> Spawn(const Template& original, Ref<Transform> parent = {}) const {
        return ObjectPool::Spawn(name_, original, std::move(parent));
    }
    int Size(const Template& original) const { return ObjectPool::Size(name_, original); }
    int Waiting() const { return ObjectPool::Waiting(name_); }

private:
    std::string name_;
};

}  // namespace Platform
