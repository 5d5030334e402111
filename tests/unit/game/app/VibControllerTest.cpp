/*
 * Drives the vibration switch and the static vibrate bridge beneath it inside a test scene. A
 * request enters through VibOn or directly through Vibrate, and what gets through is seen twice:
 * by the host hook, which fills a vector in the fixture, and by the trace events. The hook is set
 * after the base set-up and before the controller is created.
 */
#include <cstdint>
#include <vector>

#include "engine/host/Host.h"
#include "game/app/VibController.h"
#include "game/app/VibrateController.h"
#include "tests/unit/game/app/SoundTestSupport.h"

using GameScene::VibController;

namespace {

class Vibration : public SoundTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Engine::Host::SetVibrateHook([this](long ms) { vibrations.push_back(ms); });
        vib = &scene->CreateObject("VibController").AddComponent<VibController>();
    }
    void TearDown() override { SceneFixture::TearDown(); }
    std::vector<long> TracedVibrations() const {
        std::vector<long> out;
        for (const auto& e : Events("vibrate")) out.push_back(e["ms"].get<long>());
        return out;
    }

    VibController* vib = nullptr;
    std::vector<long> vibrations;
};

TEST_F(Vibration, StartsOnAndTakesOnlyOneAndZero) {
    EXPECT_TRUE(vib->isVibActive);
    struct Case {
        bool before;
        int state;
        bool after;
    };
    // A stored 2 (written by no version of the game) leaves vibration as it is.
    const Case cases[] = {{true, 0, false},  {false, 1, true}, {true, 2, true},
                          {false, 2, false}, {true, -1, true}, {false, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.state);
        // Written directly, so no case depends on what the one before it left behind.
        vib->isVibActive = c.before;
        vib->SetState(c.state);
        EXPECT_EQ(vib->isVibActive, c.after);
    }
}

TEST_F(Vibration, RequestsReachTheDeviceOnlyWhileOn) {
    vib->VibOn(50);
    vib->VibOn(300);
    vib->SetState(0);
    vib->VibOn(600);
    vib->SetState(1);
    vib->VibOn(600);
    // The 600 asked for while off is dropped, not kept for later: two requests, one entry.
    EXPECT_EQ(vibrations, (std::vector<long>{50, 300, 600}));
    EXPECT_EQ(TracedVibrations(), (std::vector<long>{50, 300, 600}));
}

TEST_F(Vibration, TheBridgeIgnoresLengthsThatAreNoVibration) {
    VibrateController::Vibrate(0);
    VibrateController::Vibrate(-50);
    // 1 << 33 is 8589934592; cut to 32 bits it would be 0 and be ignored like the first call.
    VibrateController::Vibrate(int64_t{1} << 33);  // beyond 32 bits still arrives whole
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(vibrations[0], static_cast<long>(int64_t{1} << 33));
}

}  // namespace
