#pragma once
// The named object pool: templates registered under a name, instances spawned from them and
// handed back to be reused. Pooled instances wait inactive; the pool lives in the current engine,
// and instances destroyed by someone else simply drop out of it.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace Platform {

struct ObjectPool {
    // Registers (or replaces) the template of a pool.
    static void Register(std::string name, Template original);
    static bool Has(std::string_view name);
    // A waiting instance reactivated under `parent`, or a new one. An unknown name logs one error
    // line and gives an empty Ref.
    static Ref<GameObject> Spawn(std::string_view name, Ref<Transform> parent = {});
    // Deactivates the instance and keeps it for the next Spawn of its pool. An object the pool did
    // not make is destroyed instead, with one warning line.
    static void Despawn(Ref<GameObject> instance);
    // Instances waiting in a pool (gone ones not counted).
    static int Waiting(std::string_view name);
    // Instances the pools remember making; those gone are forgotten as more are made.
    static std::size_t Remembered();
};

}  // namespace Platform
