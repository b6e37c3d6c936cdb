#pragma once
// Easing curves of the tweening library: one table of functions from elapsed fraction to eased
// fraction. Every curve maps 0 to 0 and 1 to 1; the Back and Elastic curves overshoot on the way.

#include <string_view>

namespace Platform {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// What a new tween eases with unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction at `t`; `t` is clamped into 0..1 first.
float Evaluate(Ease ease, float t);
// The enum name ("OutQuad").
const char* ToString(Ease ease);
// Number of curves in the table.
int EaseCount();

}  // namespace Platform
