#pragma once
// The two asset-loading operations of the game, over a reference's own load: a reference that
// already holds a load is served from it, so a load never starts twice.

#include <functional>
#include <memory>
#include <utility>

#include "platform/assets/Addressables.h"

namespace Plumvale::Scripts::Helper {

struct PlumvaleUtilities {
    // Blocking: the result of the reference's load (finishing it now when it is still running),
    // else of a new load of the reference. Empty when the load fails (its error is logged).
    template <class T>
    static std::shared_ptr<T> LoadAssets(Platform::AssetReference<T>& reference) {
        if (reference.IsValid()) return reference.OperationHandle().WaitForCompletion();
        return reference.LoadAssetAsync().WaitForCompletion();
    }

    // The callback gets the result once: at once when the reference's load has finished, when it
    // finishes otherwise, or when a new load finishes. No callback, nothing happens.
    template <class T>
    static void LoadAsyncAssets(Platform::AssetReference<T>& reference, std::function<void(std::shared_ptr<T>)> callback) {
        if (!callback) return;
        auto deliver = [callback = std::move(callback)](const Platform::AsyncOperationHandle<T>& handle) {
            callback(handle.Result());
        };
        if (reference.IsValid()) {
            reference.OperationHandle().OnCompleted(std::move(deliver));
            return;
        }
        reference.LoadAssetAsync().OnCompleted(std::move(deliver));
    }
};

}  // namespace Plumvale::Scripts::Helper
