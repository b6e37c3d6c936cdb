#pragma once
// Preloaded native ad views for the monster list and the food tabs. Each fill adds at most
// `amount` views and stops at `max` in the list; a take hands out the last view added, or, with
// an empty pool, a fresh view from the template that has not started loading. A view taken
// belongs to its new owner.
//
// One pool serves the whole run: the first copy (home's) survives scene loads with its views, so
// the levels take what home preloaded and each visit home only makes up what they took; the copy
// a later scene brings destroys itself. Its object is a root object.

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/Resources.h"

namespace Plumvale {

class NativeAdsPreload : public VexaEngine::Core::PersistentSingleton<NativeAdsPreload> {
public:
    using Pool = std::vector<Platform::Ref<Platform::GameObject>>;

    Platform::Ref<Platform::Transform> ContainNative;  // editor
    Platform::Template prefNativeCharacter;           // editor
    Platform::Template prefNativeFood;                // editor
    std::int16_t amountChar = 3;
    std::int16_t amountCharMax = 3;
    std::int16_t amountFood = 3;
    std::int16_t amountFoodMax = 6;
    std::optional<Pool> listNativeChar;  // created on the first fill
    std::optional<Pool> listNativeFood;

    void Start() override;
    // Creates the lists when missing and fills both pools.
    void Initialized();
    Platform::Ref<Platform::GameObject> GetNativeAdsChar();
    Platform::Ref<Platform::GameObject> GetNativeAdsFood();

private:
    void Fill(Pool& list, const Platform::Template& prefab, int amount, int max, const char* pool);
    Platform::Ref<Platform::GameObject> Take(std::optional<Pool>& list, const Platform::Template& prefab, const char* pool);
    Platform::Ref<Platform::GameObject> Make(const Platform::Template& prefab, const char* pool) const;
};

// The home scene's singleton: filling the pool when it is created (the pool must exist by then).
class HomeController : public VexaEngine::Core::Singleton<HomeController> {
public:
    void Awake() override;
};

}  // namespace Plumvale
