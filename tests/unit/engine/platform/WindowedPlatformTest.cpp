// The frame code every windowed back end shares, driven through a fake back end and a fake
// renderer: which native events become the game's finger, what a shown overlay or a hidden
// window does to input, sound and drawing, how frames are shown and timed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowedPlatform.h"
#include "engine/prefs/PersistentStore.h"
#include "tests/support/PrefsTestSupport.h"

namespace {

using Engine::AudioBackend;
using Engine::GameArea;
using Engine::Input;
using Engine::Key;
using Engine::PixelRect;
using Engine::PlatformEvents;
using Engine::Vector2;
using Kind = Engine::Input::Event::Kind;
using MuteCause = Engine::AudioBackend::MuteCause;

struct FakeBackEnd : Engine::PlatformBackEnd {
    // Set by the test.
    bool surfaceOffered = true, damageOffered = false, keepsBuffer = false;
    Engine::SurfaceSize size;
    double clock = 100.0;
    // Seen by the test.
    PlatformEvents* events = nullptr;
    bool open = false;
    int presents = 0, firstFrames = 0, audioOpened = 0;
    int* flushes = nullptr;  // kept by the test, so that it outlives the back end
    std::string mounted;
    std::function<void()> whenMounted;  // the storage answers later, as a browser's does
    std::vector<double> waits;
    AudioBackend* audio = nullptr;

    bool OpenSurface(PlatformEvents& to) override {
        events = &to;
        open = surfaceOffered;
        return open;
    }
    bool OpenDamagePresent() override { return damageOffered; }
    Engine::SurfaceSize MeasureSurface() override { return size; }
    bool SurfaceOpen() const override { return open; }
    void CloseSurface() override { open = false; }
    bool PresentFrame(const std::vector<PixelRect>&, const GameArea&) override {
        ++presents;
        return keepsBuffer;
    }
    void AwaitNextFrame(double period) override { waits.push_back(period); }
    double Seconds() override { return clock; }
    double SecondsSinceLaunch() override { return clock; }
    void FirstFrame() override { ++firstFrames; }
    void MountStorage(const std::string& dir, std::function<void()> ready) override {
        mounted = dir;
        whenMounted = std::move(ready);
    }
    void FlushStorage() override { ++*flushes; }
    std::unique_ptr<AudioBackend> OpenAudio(std::string&) override {
        ++audioOpened;
        auto a = std::make_unique<Engine::NullAudioBackend>();
        audio = a.get();
        return a;
    }
};

struct FakeRenderer : Engine::FrameRenderer {
    bool initWorks = true;
    bool partial = false;
    int draws = 0, invalidations = 0, saves = 0;
    Engine::Overlay* overlay = nullptr;
    Engine::RenderStats stats;
    std::vector<PixelRect> drawn{PixelRect{0, 0, 1, 1}};

    bool Init() override { return initWorks; }
    const std::vector<PixelRect>& DrawFrame(const Engine::Scene*, const GameArea&, int,
                                            int) override {
        ++draws;
        return drawn;
    }
    void SetPartialRedraw(bool on) override { partial = on; }
    bool PartialRedraw() const override { return partial; }
    void Invalidate() override { ++invalidations; }
    const Engine::RenderStats& Stats() const override { return stats; }
    void SetOverlay(Engine::Overlay* o) override { overlay = o; }
    void CompileDeferred() override {}
    bool SaveArea(const GameArea&, const std::string&) override {
        ++saves;
        return true;
    }
    const std::vector<PixelRect>& CheckAgainstWhole(const Engine::Scene*, const GameArea&, int,
                                                    int) override {
        return drawn;
    }
};

class FakeOverlay : public Engine::Overlay {
  public:
    bool showing = false, interactive = false;
    int clicks = 0;
    bool Showing() const override { return showing; }
    void Describe(Engine::OverlayView&) const override {}
    void Close() override {}
    void Click() override { ++clicks; }
    void Back() override {}
    void SetInteractive(bool on) override { interactive = on; }
};

// A 1000 x 1000 surface at two drawable pixels per event unit: the game area sits between
// bars left and right.
class WindowedPlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto b = std::make_unique<FakeBackEnd>();
        auto r = std::make_unique<FakeRenderer>();
        backEnd = b.get();
        renderer = r.get();
        flushes = 0;
        backEnd->flushes = &flushes;
        backEnd->size.drawableW = backEnd->size.drawableH = 1000;
        backEnd->size.pixelsPerUnit = {2, 2};
        backEnd->size.dpi = 320;
        platform = std::make_unique<Engine::WindowedPlatform>(std::move(b), std::move(r));
    }
    void TearDown() override { platform.reset(); }
    PlatformEvents& events() { return *backEnd->events; }
    // The event point (top-left origin, event units) of a game-area point.
    Vector2 at(float gx, float gy) const {
        const GameArea& a = platform->Area();
        return {(static_cast<float>(a.x) + gx) / 2, (1000.0f - static_cast<float>(a.y) - gy) / 2};
    }
    std::vector<Kind> latched() {
        Input::BeginFrame();
        std::vector<Kind> out;
        for (int i = 0; i < Input::EventCount(); ++i) out.push_back(Input::GetEvent(i).kind);
        return out;
    }

    // First: the platform below sets the screen and the audio back end of this runtime.
    Engine::ScopedRuntime runtime;
    FakeBackEnd* backEnd = nullptr;
    FakeRenderer* renderer = nullptr;
    int flushes = 0;
    std::unique_ptr<Engine::WindowedPlatform> platform;
};

TEST_F(WindowedPlatformTest, OpeningMeasuresTheSurfaceAndLetterboxesTheGame) {
    ASSERT_TRUE(platform->Open());
    EXPECT_EQ(backEnd->audioOpened, 1);
    EXPECT_EQ(&AudioBackend::Current(), backEnd->audio);
    const GameArea& a = platform->Area();
    EXPECT_EQ(a.height, 1000);
    EXPECT_EQ(a.width, 562);
    EXPECT_EQ(Engine::Screen::Width(), a.width);
    EXPECT_EQ(Engine::Screen::Height(), a.height);
    EXPECT_FLOAT_EQ(Engine::Screen::Dpi(), 320);
    EXPECT_FALSE(renderer->partial) << "the back end offered no damaged-rectangle present";

    // A resize is measured again.
    backEnd->size.drawableW = 2000;
    events().Resized();
    EXPECT_EQ(platform->Area().x, (2000 - 562) / 2);
}

TEST_F(WindowedPlatformTest, NoSurfaceOrNoRendererMeansNoWindow) {
    backEnd->surfaceOffered = false;
    EXPECT_FALSE(platform->Open());
    EXPECT_EQ(backEnd->audioOpened, 0);

    runtime.Renew();
    SetUp();
    renderer->initWorks = false;
    EXPECT_FALSE(platform->Open());
    EXPECT_EQ(backEnd->audioOpened, 0);
}

// One finger at a time, whatever reports it: the first touch down is the finger until it
// lifts, the mouse waits for it, and a lost focus lets go of whatever holds the pointer.
TEST_F(WindowedPlatformTest, OneFingerFromTheMouseOrOneTouch) {
    // m/M/v: mouse down, up, move; t/T/w and u/U/x: touch 1 and touch 2 down, up, move;
    // b: touch 1 down in the bar beside the game; f: focus lost; '|': the game's next frame.
    // The game sees D (press) and U (release).
    struct Case {
        const char* name;
        const char* ops;
        const char* seen;
    };
    const Case cases[] = {
        {"a click", "mvM|", "DU|"},
        {"a tap", "twT|", "DU|"},
        {"a second finger is no finger", "t|uxU|T|", "D||U|"},
        {"the mouse waits while a finger is down", "t|mM|T|M|", "D||U||"},
        {"a finger in the bar keeps the mouse out", "b|mM|T|", "|||"},
        {"a touch waits while the mouse holds", "m|tT|M|", "D||U|"},
        {"a lost focus releases the finger", "t|f|Tu|U|", "D|U|D|U|"},
        {"a lift with no press is nothing", "TMf|", "|"},
    };
    for (const Case& c : cases) {
        runtime.Renew();
        SetUp();
        ASSERT_TRUE(platform->Open());
        const Vector2 p = at(200, 300), bar{1, 250};
        std::string seen;
        for (const char* op = c.ops; *op; ++op) {
            switch (*op) {
                case 'm':
                    events().MouseDown(p);
                    break;
                case 'M':
                    events().MouseUp(p);
                    break;
                case 'v':
                    events().MouseMove(p);
                    break;
                case 't':
                    events().TouchDown(1, p);
                    break;
                case 'T':
                    events().TouchUp(1, p);
                    break;
                case 'w':
                    events().TouchMove(1, p);
                    break;
                case 'u':
                    events().TouchDown(2, p);
                    break;
                case 'U':
                    events().TouchUp(2, p);
                    break;
                case 'x':
                    events().TouchMove(2, p);
                    break;
                case 'b':
                    events().TouchDown(1, bar);
                    break;
                case 'f':
                    events().FocusLost();
                    break;
                case '|':
                    for (Kind k : latched()) seen += k == Kind::PointerDown ? 'D' : 'U';
                    seen += '|';
                    break;
            }
        }
        EXPECT_EQ(seen, c.seen) << c.name;
    }
    // The press lands where it was made, in game-area pixels.
    runtime.Renew();
    SetUp();
    ASSERT_TRUE(platform->Open());
    events().TouchDown(7, at(200, 300));
    Input::BeginFrame();
    EXPECT_NEAR(Input::PointerPosition().x, 200, 1);
    EXPECT_NEAR(Input::PointerPosition().y, 300, 1);
}

TEST_F(WindowedPlatformTest, AShownOverlayTakesThePressesTheWheelAndTheSound) {
    FakeOverlay ad, next;
    platform->SetOverlay(&ad);
    EXPECT_EQ(renderer->overlay, &ad);
    EXPECT_FALSE(ad.interactive) << "nobody is in front of a window not yet open";
    ASSERT_TRUE(platform->Open());
    EXPECT_TRUE(ad.interactive);

    ad.showing = true;
    events().MouseDown(at(100, 100));
    events().MouseUp(at(100, 100));
    events().Scroll(2, nullptr);
    events().KeyEvent(Key::Space, true);
    EXPECT_TRUE(latched().empty());
    EXPECT_EQ(Input::ScrollDelta(), 0);
    EXPECT_EQ(ad.clicks, 1);
    platform->Present();
    EXPECT_TRUE(backEnd->audio->MutedBy(MuteCause::Overlay));

    ad.showing = false;
    events().Scroll(2, nullptr);
    platform->Present();
    EXPECT_FALSE(backEnd->audio->Muted());
    Input::BeginFrame();
    EXPECT_EQ(Input::ScrollDelta(), 2);

    // Another overlay takes over: the first is no longer watched.
    platform->SetOverlay(&next);
    EXPECT_FALSE(ad.interactive);
    EXPECT_TRUE(next.interactive);
    platform->SetOverlay(nullptr);
    EXPECT_FALSE(next.interactive);
    EXPECT_EQ(renderer->overlay, nullptr);
}

TEST_F(WindowedPlatformTest, AHiddenWindowDrawsNothingIsMutedAndWakesLessOften) {
    Engine::Time::SetTargetFrameRate(45);
    ASSERT_TRUE(platform->Open());
    platform->Present();
    EXPECT_EQ(renderer->draws, 1);
    EXPECT_EQ(backEnd->presents, 1);
    EXPECT_EQ(backEnd->firstFrames, 1);

    events().Visibility(true);
    EXPECT_TRUE(backEnd->audio->MutedBy(MuteCause::WindowHidden));
    platform->Present();
    EXPECT_EQ(renderer->draws, 1);
    EXPECT_EQ(backEnd->presents, 1);
    // A due screenshot is still taken.
    platform->ScheduleScreenshot("shot.png", 0);
    platform->Present();
    EXPECT_EQ(renderer->draws, 2);
    EXPECT_EQ(renderer->saves, 1);
    EXPECT_FALSE(platform->ScreenshotsPending());

    const int before = renderer->invalidations;
    events().Visibility(false);
    EXPECT_GT(renderer->invalidations, before) << "what was shown may be gone";
    EXPECT_FALSE(backEnd->audio->Muted());
    platform->Present();
    EXPECT_EQ(renderer->draws, 3);
    EXPECT_EQ(backEnd->firstFrames, 1);

    ASSERT_EQ(backEnd->waits.size(), 4u);
    EXPECT_DOUBLE_EQ(backEnd->waits[0], 1.0 / 45);
    EXPECT_DOUBLE_EQ(backEnd->waits[1], 1.0 / 10);
    EXPECT_DOUBLE_EQ(backEnd->waits[2], 1.0 / 10);
    EXPECT_DOUBLE_EQ(backEnd->waits[3], 1.0 / 45);
}

// Starting up, work that runs between this frame and the next (the services' held steps)
// brings the game's first frame nearer, so the frame is followed at once; from the first
// game frame on, frames are paced whatever is queued.
TEST_F(WindowedPlatformTest, QueuedWorkBetweenFramesSkipsThePacingWaitOnlyWhileStarting) {
    Engine::Time::SetTargetFrameRate(45);
    bool queued = true;
    platform->SetBetweenFramesWork([&queued] { return queued; });
    ASSERT_TRUE(platform->Open());
    platform->Present();
    EXPECT_TRUE(backEnd->waits.empty()) << "work was queued: no wait";
    queued = false;
    platform->Present();
    ASSERT_EQ(backEnd->waits.size(), 1u) << "nothing queued: the frame is paced";

    Engine::SceneManager::Register(1, "game", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene(1);
    queued = true;
    platform->Present();
    platform->Present();
    EXPECT_EQ(backEnd->waits.size(), 3u) << "the game's frames are paced, work queued or not";
}

// Only a back buffer that still holds the frame may be redrawn in part.
TEST_F(WindowedPlatformTest, APresentThatLosesTheBufferMakesTheNextFrameWhole) {
    struct Case {
        bool damageOffered, keepsBuffer;
        bool partial;
        int invalidationsPerFrame;
    };
    for (const Case& c :
         {Case{false, false, false, 0}, Case{true, true, true, 0}, Case{true, false, true, 1}}) {
        runtime.Renew();
        SetUp();
        backEnd->damageOffered = c.damageOffered;
        backEnd->keepsBuffer = c.keepsBuffer;
        ASSERT_TRUE(platform->Open());
        EXPECT_EQ(renderer->partial, c.partial);
        const int before = renderer->invalidations;
        platform->Present();
        platform->Present();
        EXPECT_EQ(renderer->invalidations - before, 2 * c.invalidationsPerFrame)
            << c.damageOffered << c.keepsBuffer;
    }
}

TEST_F(WindowedPlatformTest, FrameTimesAreTheClockStepsWithinBounds) {
    Engine::Time::SetTargetFrameRate(45);
    ASSERT_TRUE(platform->Open());
    struct Step {
        double advance;
        float delta;
    };
    // The first frame stands for one frame at the target rate, a stall for at most a
    // quarter second, a clock that went back for nothing.
    const Step steps[] = {
        {5.0, 1.0f / 45}, {0.02, 0.02f}, {3.0, 0.25f}, {-0.5, 0.0f}, {0.01, 0.01f}};
    for (const Step& s : steps) {
        backEnd->clock += s.advance;
        EXPECT_NEAR(platform->FrameDelta(), s.delta, 1e-5f) << s.advance;
    }
}

// Where the data folder needs a storage of its own (the browser's), the game starts once it
// is read in, and every save that reached the folder is carried on to it.
TEST_F(WindowedPlatformTest, MountedStorageGetsEverySaveUntilThePlatformGoes) {
    const auto dir = PrefsTest::MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    Engine::PersistentStore store;
    ASSERT_TRUE(store.Open(dir));
    bool ready = false;
    platform->MountStorage(dir.string(), [&] { ready = true; });
    EXPECT_EQ(backEnd->mounted, dir.string());
    EXPECT_FALSE(ready);
    backEnd->whenMounted();
    EXPECT_TRUE(ready);

    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(flushes, 1);
    store.SetInt("coins", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(flushes, 2);

    // Gone with the platform: a later save reaches no back end.
    platform.reset();
    store.SetInt("coins", 5);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(flushes, 2);
    store.Close();
    PrefsTest::RemoveTree(dir);
}

TEST_F(WindowedPlatformTest, KeysAndQuitReachTheGame) {
    ASSERT_TRUE(platform->Open());
    EXPECT_TRUE(platform->PumpEvents());
    events().KeyEvent(Key::F11, true);
    events().KeyEvent(Key::Space, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::F11));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    events().Quit();
    EXPECT_FALSE(platform->PumpEvents());
}

}  // namespace
