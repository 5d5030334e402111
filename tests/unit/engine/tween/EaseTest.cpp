/*
 * Checks the easing curves directly through Evaluate, then through tweens stepped frame by frame.
 * One table drives all the tests, pairing each curve with its value at half time, so a curve added
 * there is held to the same rules at its ends, its middle and its peak.
 */
#include <cmath>

#include "tests/unit/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTest::TweenFixture;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    float half;  // value at t = 0.5
};
// The sine of 45 degrees, which is where the sine curves stand at half time.
const float S = std::sqrt(0.5f);
const EaseCase EASES[] = {
    {Ease::Default, "Default", 0.75f},  // the default is out-quad
    {Ease::Linear, "Linear", 0.5f},
    {Ease::InSine, "InSine", 1.0f - S},
    {Ease::OutSine, "OutSine", S},
    {Ease::InOutSine, "InOutSine", 0.5f},
    {Ease::InQuad, "InQuad", 0.25f},
    {Ease::OutQuad, "OutQuad", 0.75f},
    {Ease::InOutQuad, "InOutQuad", 0.5f},
    {Ease::InCubic, "InCubic", 0.125f},
    {Ease::OutCubic, "OutCubic", 0.875f},
    {Ease::InOutCubic, "InOutCubic", 0.5f},
    {Ease::OutBack, "OutBack", 1.0f + 2.70158f * -0.125f + 1.70158f * 0.25f},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsShape) {
    for (const EaseCase& c : EASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // Out of range progress clamps to the ends.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
        // Continuous at the ends: no jump on the first or last frame.
        EXPECT_NEAR(Evaluate(c.ease, 1e-4f), 0.0f, 2e-3f);
        // The steepest start is OutBack's, with a slope of about 4.7, so a step of 1e-4 moves it
        // by 0.00047, well inside the tolerance.
        EXPECT_NEAR(Evaluate(c.ease, 1.0f - 1e-4f), 1.0f, 2e-3f);
    }
}

TEST(Ease, OnlyOutBackOvershoots) {
    for (const EaseCase& c : EASES) {
        SCOPED_TRACE(c.name);
        float peak = 0;
        // OutBack peaks near 1.1 at about t = 0.58, so steps of 0.01 come close enough to see it.
        for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(c.ease, i / 100.0f));
        if (c.ease == Ease::OutBack)
            EXPECT_GT(peak, 1.05f);
        else
            EXPECT_LE(peak, 1.0f);
    }
}

class EaseTween : public TweenFixture {};

TEST_F(EaseTween, EveryEaseLandsExactlyOnTheTarget) {
    for (const EaseCase& c : EASES) {
        SCOPED_TRACE(c.name);
        float v = 0.3f;
        float mid = 0;
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 7.7f, 0.4f).SetEase(c.ease);
        // The tween lasts 18 frames, so 9 frames bring it to half time.
        Frames(9);
        mid = v;
        Frames(9);
        EXPECT_EQ(v, 7.7f);
        EXPECT_NEAR(mid, 0.3f + (7.7f - 0.3f) * c.half, 0.05f);
    }
}

}  // namespace
