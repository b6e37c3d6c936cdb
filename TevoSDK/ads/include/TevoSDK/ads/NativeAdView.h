#pragma once
// What the ad layer asks of a native ad view it keeps before showing: start loading. The native
// ad views implement it; a pooled view is a template copy holding one such component.

#include "platform/engine/GameObject.h"

namespace Tevo {

struct INativeAdView {
    virtual ~INativeAdView() = default;
    virtual void LoadAd() = 0;
};

// Starts the load of every native view component on `view`; false when it holds none.
bool LoadNativeAdViews(const Platform::GameObject& view);

}  // namespace Tevo
