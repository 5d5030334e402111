// The windowed back ends' one pointer and key route: letterbox mapping, and every press to
// the overlay while it shows.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/PointerRouter.h"

namespace {

using Engine::Input;
using Engine::Key;
using Engine::PointerRouter;
using Engine::Vector2;
using Kind = Engine::Input::Event::Kind;

class FakeOverlay : public Engine::Overlay {
  public:
    bool showing = false;
    int closes = 0, clicks = 0, backs = 0;
    bool Showing() const override { return showing; }
    void Describe(Engine::OverlayView&) const override {}
    void Close() override { ++closes; }
    void Click() override { ++clicks; }
    void Back() override { ++backs; }
    void SetInteractive(bool) override {}
};

// A 1000 x 1000 window: the 9:16 game area sits between bars left and right.
class PointerRouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        area = Engine::Letterbox::Fit(1000, 1000);
        router.SetArea(area, 1000, {1, 1});
        router.SetOverlay(&overlay);
    }
    // The events the game sees in the next frame.
    std::vector<Kind> latched() {
        Input::BeginFrame();
        std::vector<Kind> out;
        for (int i = 0; i < Input::EventCount(); ++i) out.push_back(Input::GetEvent(i).kind);
        return out;
    }
    // The window point (top-left origin) of a game-area point (lower-left origin).
    Vector2 window(float gx, float gy) const {
        return {static_cast<float>(area.x) + gx, 1000.0f - static_cast<float>(area.y) - gy};
    }
    Vector2 closeButton() const {
        Engine::Rect r = PointerRouter::OverlayCloseButton(area.width, area.height);
        return window(r.x + r.width / 2, r.y + r.height / 2);
    }
    Engine::GameArea area;
    FakeOverlay overlay;
    PointerRouter router;
    Engine::ScopedRuntime runtime;
};

TEST_F(PointerRouterTest, APressTheGameSawIsReleasedWhereverItEnds) {
    router.Down(window(100, 200));
    EXPECT_TRUE(router.GameHeld());
    EXPECT_EQ(latched(), std::vector<Kind>{Kind::PointerDown});
    EXPECT_NEAR(Input::PointerPosition().x, 100, 0.5f);
    EXPECT_NEAR(Input::PointerPosition().y, 200, 0.5f);
    overlay.showing = true;  // an ad opens while the finger is down
    router.Up({1, 1});       // in the bar, outside the game area
    EXPECT_FALSE(router.GameHeld());
    EXPECT_EQ(latched(), std::vector<Kind>{Kind::PointerUp});

    // A press in the bar is not the game's.
    overlay.showing = false;
    router.Down({1, 500});
    router.Up({1, 500});
    EXPECT_TRUE(latched().empty());
}

TEST_F(PointerRouterTest, WhileTheOverlayShowsItTakesEveryPress) {
    overlay.showing = true;
    struct Case {
        const char* name;
        Vector2 down, up;
        int closes, clicks;
    } cases[] = {
        {"close button", closeButton(), closeButton(), 1, 0},
        {"body", window(100, 100), window(120, 100), 0, 1},
        {"from the close button onto the body", closeButton(), window(100, 100), 0, 0},
        {"from the body onto the close button", window(100, 100), closeButton(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        overlay.closes = overlay.clicks = 0;
        router.Down(c.down);
        EXPECT_TRUE(router.OverlayHeld());
        router.Up(c.up);
        EXPECT_FALSE(router.OverlayHeld());
        EXPECT_EQ(overlay.closes, c.closes);
        EXPECT_EQ(overlay.clicks, c.clicks);
        EXPECT_TRUE(latched().empty()) << "the game saw a press under the overlay";
    }
}

TEST_F(PointerRouterTest, KeysGoToTheOverlayWhileItShows) {
    overlay.showing = true;
    router.KeyEvent(Key::Space, true);   // the finger key does not reach the game ...
    router.KeyEvent(Key::Escape, true);  // ... and the back key asks the overlay
    EXPECT_EQ(overlay.backs, 1);
    EXPECT_TRUE(latched().empty());
    router.KeyEvent(Key::Space, false);  // a release always does, so no key sticks
    EXPECT_EQ(latched(), std::vector<Kind>{Kind::KeyUp});

    overlay.showing = false;
    router.KeyEvent(Key::Escape, true);
    router.KeyEvent(Key::Space, true);
    EXPECT_EQ(overlay.backs, 1);
    EXPECT_EQ(latched(), (std::vector<Kind>{Kind::KeyDown, Kind::KeyDown}));
}

}  // namespace
