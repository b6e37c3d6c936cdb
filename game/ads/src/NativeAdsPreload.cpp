/*
 * Keeps two pools of native ad views, topped up by Fill and emptied from the back by Take, both of
 * which create views through Make. HomeController's Awake and the surviving pool's Start each call
 * Initialized, so the lists are created only when missing and a repeated fill stays within each
 * maximum.
 */
#include "game/ads/NativeAdsPreload.h"

#include <string>

#include "TevoSDK/ads/NativeAdView.h"
#include "platform/engine/Log.h"

namespace Plumvale {

using Platform::GameObject;
using Platform::Ref;

void NativeAdsPreload::Start() {
    if (InstanceRaw().Get() != this) return;  // a later scene's copy, on its way out
    Initialized();
}

// With the default amounts and nothing taken, a first call leaves 3 character and 3 food views; a
// second adds no character view but brings food to 6.
void NativeAdsPreload::Initialized() {
    if (!listNativeChar) listNativeChar.emplace();
    if (!listNativeFood) listNativeFood.emplace();
    Fill(*listNativeChar, prefNativeCharacter, amountChar, amountCharMax, "character");
    Fill(*listNativeFood, prefNativeFood, amountFood, amountFoodMax, "food");
}

void NativeAdsPreload::Fill(Pool& list, const Platform::Template& prefab, int amount, int max, const char* pool) {
    if (amount <= 0) return;
    // A view destroyed by someone else no longer counts as pooled.
    std::erase_if(list, [](const Ref<GameObject>& view) { return !view; });
    for (int added = 0; static_cast<int>(list.size()) < max && added < amount; ++added) {
        auto view = Make(prefab, pool);
        // Without a template each further pass would fail too, so stopping here logs one error per
        // fill.
        if (!view) return;
        Tevo::LoadNativeAdViews(*view);
        list.push_back(view);
    }
}

Ref<GameObject> NativeAdsPreload::Take(std::optional<Pool>& list, const Platform::Template& prefab, const char* pool) {
    while (list && !list->empty()) {
        auto view = list->back();
        list->pop_back();
        // A view may have been destroyed since the last fill, so gone ones are discarded until a
        // live one turns up.
        if (view) return view;
    }
    return Make(prefab, pool);
}

Ref<GameObject> NativeAdsPreload::Make(const Platform::Template& prefab, const char* pool) const {
    if (!prefab) {
        Platform::Debug::LogError(std::string("NativeAdsPreload: no ") + pool + " native ad template");
        return {};
    }
    return Platform::Instantiate(prefab, ContainNative);
}

Ref<GameObject> NativeAdsPreload::GetNativeAdsChar() { return Take(listNativeChar, prefNativeCharacter, "character"); }
Ref<GameObject> NativeAdsPreload::GetNativeAdsFood() { return Take(listNativeFood, prefNativeFood, "food"); }

void HomeController::Awake() {
    Singleton::Awake();
    if (auto pool = NativeAdsPreload::Instance()) {
        pool->Initialized();
    } else {
        Platform::Debug::LogError("HomeController: no NativeAdsPreload in the scene");
    }
}

}  // namespace Plumvale
