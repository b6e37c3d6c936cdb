#pragma once
// The "Loading" label's dots, shared by the start-up screen and the scene loader: a whole number
// from 0 to 3 over 1.5 s, restarting without end, tagged with the owner's object.

#include <algorithm>
#include <string>

#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Plumvale::detail {

inline std::string LoadingLabel(int dots) { return "Loading" + std::string(static_cast<std::size_t>(std::clamp(dots, 0, 3)), '.'); }

// The tween goes with the owner (its target), so the setter never outlives the component.
template <class T>
Platform::Tween StartDotsTween(T& owner, int T::*counter, Platform::Ref<Platform::Text> label) {
    const Platform::Ref<T> self(&owner);
    return Platform::Tweens::IntValue(
               [] { return 0; },
               [self, counter, label](int dots) {
                   if (!self) return;
                   (*self).*counter = dots;
                   if (label) label->text = LoadingLabel(dots);
               },
               3, 1.5f)
        .SetLoops(-1, Platform::LoopType::Restart)
        .SetId(owner.gameObject())
        .SetTarget(self);
}

}  // namespace Plumvale::detail
