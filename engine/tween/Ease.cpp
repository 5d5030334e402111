/*
 * Maps linear progress from 0 to 1 onto the easing curve picked by the enum, as pure arithmetic
 * that keeps no state between calls.
 */
#include <cmath>

#include "engine/tween/Tween.h"

namespace Engine {

// A NaN `t` fails the first comparison and so gives 0.
float Evaluate(Ease ease, float t) {
    // Exact end points whatever the curve's rounding, so tweens land on their targets.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * PI * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::Default:
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        // Two half parabolas that meet at 0.5. At t = 0.75, u is 0.5 and the result is 1 - 0.125 =
        // 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * u * 0.5f;
        }
        // Passes its target before settling: t = 0.5 already gives about 1.09, so whoever applies
        // the result must accept values above 1.
        case Ease::OutBack: {
            constexpr float C1 = 1.70158f;
            constexpr float C3 = C1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + C3 * u * u * u + C1 * u * u;
        }
    }
    return t;
}

}  // namespace Engine
