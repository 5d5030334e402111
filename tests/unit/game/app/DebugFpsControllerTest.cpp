/*
 * Steps the game loop by known frame times and reads what DebugFpsController writes into its Text.
 * The meter counts frames and, once half a second has gathered, shows the rate and starts again
 * from zero. Tests that use Frames run on the fixed step of 1/45 s, and FramesOf picks another
 * step.
 */
#include <string>

#include "engine/ui/Text.h"
#include "game/app/DebugFpsController.h"
#include "tests/unit/game/app/SoundTestSupport.h"

namespace {

class FpsMeter : public SoundTest::SceneFixture {
  protected:
    // text follows the newest meter. Meters from earlier calls stay in the scene and go on running
    // beside it.
    DebugFpsController& AddMeter() {
        Engine::GameObject& obj = scene->CreateObject("TextDebugFps");
        text = &obj.AddComponent<Engine::Text>();
        auto& fps = obj.AddComponent<DebugFpsController>();
        fps.TextDebugFps = text;
        return fps;
    }
    static void FramesOf(float seconds, int n) {
        for (int i = 0; i < n; ++i) Engine::GameLoop::Frame(seconds);
    }
    int TextChanges() const {
        int n = 0;
        for (const auto& e : Events("text"))
            if (e["name"] == "TextDebugFps") ++n;
        return n;
    }

    Engine::Text* text = nullptr;
};

TEST_F(FpsMeter, ShowsFortyFiveTwiceASecondOnTheFixedClock) {
    DebugFpsController& fps = AddMeter();
    // 22 frames are 0.49 s: nothing yet.
    Frames(22);
    EXPECT_EQ(text->GetText(), "");
    // The 23rd frame brings the time to 23/45 = 0.511 s, past the half second, and 23 / 0.511
    // gives 45.0.
    Frames(1);
    EXPECT_EQ(text->GetText(), "FPS:45.0");
    EXPECT_EQ(fps.FrameCount(), 0);
    Frames(22);
    EXPECT_EQ(fps.FrameCount(), 22);
    Frames(1);
    EXPECT_EQ(fps.FrameCount(), 0);
    EXPECT_EQ(text->GetText(), "FPS:45.0");
}

TEST_F(FpsMeter, ReadsTheRateOfTheFrameTime) {
    struct Case {
        float frameTime;
        const char* shown;
    };
    const Case cases[] = {{1.0f / 30, "FPS:30.0"}, {1.0f / 60, "FPS:60.0"}, {0.04f, "FPS:25.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        DebugFpsController& fps = AddMeter();
        FramesOf(c.frameTime, 2);  // Start and a first count
        // Cleared so that the reading below must come from a display made during the next second
        // of frames.
        fps.TextDebugFps->SetText("");
        FramesOf(c.frameTime, static_cast<int>(1.0f / c.frameTime));
        EXPECT_EQ(text->GetText(), c.shown);
    }
}

TEST_F(FpsMeter, KeepsCountingWhileTheGameClockIsFrozen) {
    AddMeter();
    Engine::Time::SetTimeScale(0);
    Frames(23 * 4);
    EXPECT_EQ(text->GetText(), "FPS:45.0");
    // 92 frames hold four displays, but the text changes only at the first, from empty to
    // "FPS:45.0".
    EXPECT_EQ(TextChanges(), 1);
    text->SetText("");
    Frames(23);
    EXPECT_EQ(text->GetText(), "FPS:45.0") << "the meter stood still";
}

TEST_F(FpsMeter, AMeterMadeLateReadsTheRealRateFromItsFirstDisplay) {
    // The clock is already at about 4.4 s when the meter appears. Measured from the start of the
    // run, 23 frames over 4.96 s would show about 4.6.
    Frames(200);
    AddMeter();
    Frames(23);
    EXPECT_EQ(text->GetText(), "FPS:45.0");
}

}  // namespace
