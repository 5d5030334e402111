/*
 * Pins down how the sound manager plays one-shots and fades music loops, frame by frame. A request
 * makes or finds an entry by name and gives it an audio source; later frames step the fades and
 * release entries that have ended, and their sources serve the next name. A fade time is the time
 * for the whole range 0..1, so a fade to 0.6 at 0.3 s takes 0.18 s. A fade's first step happens
 * inside the call, which is why the frame counts here are one lower than the steps needed. Most
 * checks sit one frame either side of the expected moment, so a changed step size or step order
 * shows up.
 */
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/AllocCounter.h"
#include "tests/unit/game/app/SoundTestSupport.h"

using Engine::AudioSource;
using SoundTest::FRAME;

namespace {

class Sound : public SoundTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        sm = &AddSoundManager();
    }
    // The loop's source; nullptr (and a failure) when the loop is gone.
    const AudioSource* Music(std::string_view name) const {
        const SoundManager::MusicListClass* m = sm->FindMusic(name);
        // ADD_FAILURE and not ASSERT, which cannot be used in a function that returns a value.
        if (!m) ADD_FAILURE() << name << " is not playing";
        return m ? m->BGMsource : nullptr;
    }
    // A missing loop gives -1, outside the 0..1 range. "Less than" checks would accept that value,
    // so the failure recorded in Music is what makes them fail.
    float Volume(std::string_view name) const {
        const AudioSource* s = Music(name);
        return s ? s->volume : -1.0f;
    }
    // The walking loop at its target: 0.6 after 0.18 s.
    void WalkAtTarget() {
        // Nine steps of 0.074 are needed, as eight reach only 0.593; the call makes one and the
        // frames eight. The loop must not already be wanted, or the call is ignored.
        sm->FadeInBGM("MyCat_walk", 0.3f, 0.6f);
        Frames(8);
        // A failed ASSERT leaves only this helper: the calling test runs on, so callers check the
        // pointers they use themselves.
        ASSERT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
    }

    SoundManager* sm = nullptr;
};

// Frames of the one-shot clip: playback stops once it has run SE_LENGTH seconds.
const int SE_FRAMES = static_cast<int>(std::ceil(SoundTest::SE_LENGTH / FRAME));

TEST_F(Sound, OneShotsRestartOnTheirOneSourceAndLeaveWhenTheyEnd) {
    struct Case {
        const char* kind;
        std::function<void(SoundManager&, std::string_view, float)> play;
        std::function<int(const SoundManager&)> count;
        std::function<const AudioSource*(const SoundManager&, std::string_view)> source;
        const char* name;
        const char* clip;
    };
    // Member function pointers fit these std::function types with the manager as first argument.
    // Overloading one of the named methods would make its address ambiguous here.
    const Case cases[] = {
        {"SE", &SoundManager::PlaySE, &SoundManager::SECount,
         [](const SoundManager& s, std::string_view n) -> const AudioSource* {
             auto* e = s.FindSE(n);
             return e ? e->BGMsource : nullptr;
         },
         "MyCat_hit", "Sound/SE/MyCat_hit"},
        {"voice", &SoundManager::PlayVoice, &SoundManager::VoiceCount,
         [](const SoundManager& s, std::string_view n) -> const AudioSource* {
             auto* e = s.FindVoice(n);
             return e ? e->BGMsource : nullptr;
         },
         "MyCat_voice", "Sound/Voice/MyCat_voice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The play count runs on through both cases, so each one compares against its own start.
        int playsBefore = plays;
        c.play(*sm, c.name, 0.8f);
        // Moves playback off zero, without which the restart below could not be told from no
        // restart.
        Frames(3);
        const AudioSource* src = c.source(*sm, c.name);
        ASSERT_NE(src, nullptr);
        ASSERT_TRUE(src->clip);
        EXPECT_EQ(src->clip->name, c.clip);
        EXPECT_FALSE(src->loop);
        EXPECT_GT(src->PlaybackTime(), 0.0f);

        // Again while sounding: restarted from the start, not doubled, first volume kept.
        c.play(*sm, c.name, 0.2f);
        EXPECT_EQ(c.source(*sm, c.name), src);
        EXPECT_EQ(c.count(*sm), 1);
        EXPECT_EQ(plays - playsBefore, 2);
        EXPECT_FLOAT_EQ(src->PlaybackTime(), 0.0f);
        EXPECT_FLOAT_EQ(src->volume, 0.8f);

        // SE_FRAMES is 0.3 x 45 = 13.5 rounded up, 14. Twelve frames after the restart are 0.27 s,
        // so the clip still sounds; without the restart it would have run 15 frames, 0.33 s, and
        // be gone.
        Frames(SE_FRAMES - 2);
        EXPECT_EQ(c.source(*sm, c.name), src) << "released before its clip ended";
        Frames(4);
        EXPECT_EQ(c.source(*sm, c.name), nullptr);
        EXPECT_EQ(c.count(*sm), 0);
        // src can still be read here because a released source stays with the manager for reuse.
        EXPECT_FALSE(src->IsPlaying());
    }
    // Each released source served the next name; none was added.
    sm->PlaySE("MyCat_mew", 1.0f);
    EXPECT_EQ(sm->SourceCount(), 1);
    // The new name's own volume replaces the 0.8 that the source was left with.
    EXPECT_FLOAT_EQ(sm->FindSE("MyCat_mew")->BGMsource->volume, 1.0f);
}

TEST_F(Sound, DistinctNamesSoundTogetherOnTheirOwnSources) {
    sm->PlaySE("MyCat_hit", 1);
    sm->PlaySE("MyCat_star", 0.5f);
    sm->FadeInBGM("MyCat_walk", 0.3f, 0.6f);
    EXPECT_EQ(sm->SECount(), 2);
    // Effects and loops draw on the same set of sources: two effects and one loop make three.
    EXPECT_EQ(sm->SourceCount(), 3);
    EXPECT_NE(sm->FindSE("MyCat_hit")->BGMsource, sm->FindSE("MyCat_star")->BGMsource);
    EXPECT_FLOAT_EQ(sm->FindSE("MyCat_star")->BGMsource->volume, 0.5f);
}

TEST_F(Sound, AMissingClipStaysSilent) {
    sm->PlaySE("MyCat_missing", 1);
    EXPECT_EQ(plays, 0);
    Frames(1);
    // With nothing playing, the effect's entry counts as ended and is gone after one frame.
    EXPECT_EQ(sm->FindSE("MyCat_missing"), nullptr);

    // Music without a clip keeps its entry until it is faded out.
    sm->FadeInBGM("MyCat_missing", 0, 1);
    Frames(5);
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(sm->BGMCount(), 1);
    sm->FadeOutBGM("MyCat_missing", 0);
    Frames(1);
    EXPECT_EQ(sm->BGMCount(), 0);
}

TEST_F(Sound, FadeInReachesItsTargetAfterTargetTimesFadeTime) {
    struct Case {
        const char* name;
        float time, volume;
        int framesAfterCall;  // whole frames until volume x time has passed
    };
    // Frames follow from time x volume x 45, rounded up, less the step made in the call: 0.18 s is
    // 8.1 frames, so 9 - 1 = 8, and 0.5 s is 22.5, so 23 - 1 = 22.
    const Case cases[] = {
        {"MyCat_walk", 0.3f, 0.6f, 8},      // 0.18 s
        {"MyCat_ambient", 1.0f, 0.5f, 22},  // 0.5 s
        {"MyCat_build", 0.0f, 1.0f, 0},     // at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int playsBefore = plays;
        sm->FadeInBGM(c.name, c.time, c.volume);
        const SoundManager::MusicListClass* m = sm->FindMusic(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isFadeIn);
        EXPECT_TRUE(m->BGMsource->loop);
        EXPECT_TRUE(m->BGMsource->IsPlaying());
        EXPECT_EQ(plays - playsBefore, 1);
        // A fade time of 0 is at its target when the call returns, so there is no rising phase to
        // look at.
        if (c.framesAfterCall > 0) {
            EXPECT_GT(Volume(c.name), 0.0f) << "the first step runs at once";
            // One frame short of the end: the walking loop is at 0.593 and the ambience at 0.489,
            // which catches a fade that runs one step too fast.
            Frames(c.framesAfterCall - 1);
            EXPECT_LT(Volume(c.name), c.volume);
            Frames(1);
        }
        EXPECT_FLOAT_EQ(Volume(c.name), c.volume);
        Frames(10);
        EXPECT_FLOAT_EQ(Volume(c.name), c.volume) << "overshot its target";
    }
}

TEST_F(Sound, FadeInOfALoopAlreadyWantedChangesNothing) {
    sm->FadeInBGM("MyCat_walk", 0.3f, 0.6f);
    Frames(3);
    float rising = Volume("MyCat_walk");
    float playback = Music("MyCat_walk")->PlaybackTime();
    // A fade time of 0 would jump straight to 1 if this call were taken.
    sm->FadeInBGM("MyCat_walk", 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), rising);
    EXPECT_FLOAT_EQ(sm->FindMusic("MyCat_walk")->time, 0.3f);
    EXPECT_FLOAT_EQ(sm->FindMusic("MyCat_walk")->volume, 0.6f);
    EXPECT_FLOAT_EQ(Music("MyCat_walk")->PlaybackTime(), playback);
    EXPECT_EQ(plays, 1);

    // Fourteen steps in all by now, so the same refusal is tested on a loop that has reached its
    // target.
    Frames(10);
    sm->FadeInBGM("MyCat_walk", 0.0f, 1.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
    EXPECT_EQ(plays, 1);
}

TEST_F(Sound, FadeInDuringAFadeOutTurnsItRoundWithoutRestarting) {
    WalkAtTarget();
    const AudioSource* src = Music("MyCat_walk");
    ASSERT_NE(src, nullptr);
    sm->FadeOutBGM("MyCat_walk", 0);
    Frames(3);
    // Four steps down from 0.6, one in the call and three in the frames, leave about 0.304.
    float falling = Volume("MyCat_walk");
    ASSERT_GT(falling, 0.0f);
    ASSERT_LT(falling, 0.6f);
    float playback = src->PlaybackTime();

    // This call's fade time and target are not taken: the loop keeps its own.
    sm->FadeInBGM("MyCat_walk", 5.0f, 1.0f);
    const SoundManager::MusicListClass* m = sm->FindMusic("MyCat_walk");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isFadeIn);
    EXPECT_EQ(m->BGMsource, src);
    EXPECT_FLOAT_EQ(m->time, 0.3f);
    EXPECT_FLOAT_EQ(m->volume, 0.6f);
    EXPECT_EQ(plays, 1) << "the clip was restarted";
    EXPECT_GE(src->PlaybackTime(), playback);
    EXPECT_GT(Volume("MyCat_walk"), falling) << "no first step at once";

    // With the step made in the call this is five steps of 0.074, enough for the 0.296 that was
    // lost. At the 5 s passed in, a step would be only 0.004.
    Frames(4);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
    Frames(20);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
    EXPECT_EQ(sm->BGMCount(), 1);
}

TEST_F(Sound, FadeOutRunsAtTheStoredRateWhateverTimeItIsGiven) {
    // If the argument counted, 0 would end the loop by the next frame and 10 would stretch the
    // fade to 6 s.
    for (float given : {0.0f, 10.0f}) {
        SCOPED_TRACE(given);
        WalkAtTarget();
        const AudioSource* src = Music("MyCat_walk");
        ASSERT_NE(src, nullptr);
        sm->FadeOutBGM("MyCat_walk", given);
        ASSERT_NE(sm->FindMusic("MyCat_walk"), nullptr) << "gone at once";
        EXPECT_FALSE(sm->FindMusic("MyCat_walk")->isFadeIn);
        Frames(3);
        // A second request while on the way out does not speed it up.
        sm->FadeOutBGM("MyCat_walk", given);
        // Eight steps are done after these frames, leaving 0.007. Had the second request made a
        // step of its own, the loop would be gone already.
        Frames(4);
        ASSERT_NE(sm->FindMusic("MyCat_walk"), nullptr) << "faster than 0.18 s";
        EXPECT_GT(Volume("MyCat_walk"), 0.0f);
        Frames(1);
        EXPECT_EQ(sm->FindMusic("MyCat_walk"), nullptr) << "slower than 0.18 s";
        EXPECT_FALSE(src->IsPlaying());
        EXPECT_EQ(sm->BGMCount(), 0);
    }
    EXPECT_EQ(sm->SourceCount(), 1) << "the released source was not reused";
}

TEST_F(Sound, FadeOutOfANameNotPlayingDoesNothing) {
    WalkAtTarget();
    // One name is a loop that was never started, the other an effect; neither call may create an
    // entry.
    sm->FadeOutBGM("MyCat_build", 0);
    sm->FadeOutBGM("MyCat_hit", 0);
    Frames(2);
    EXPECT_EQ(sm->BGMCount(), 1);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
}

TEST_F(Sound, FadeOutAllAtZeroReleasesEveryLoopByTheNextFrame) {
    sm->FadeInBGM("MyCat_build", 5.0f, 1.0f);
    Frames(20);
    // 21 steps of 1/225 have raised it to 0.093. The 12 steps down before FadeOutAllBGM still
    // leave 0.04, so it is among the three loops counted below.
    sm->FadeOutBGM("MyCat_build", 0);  // slow: 5 s for the whole range
    WalkAtTarget();
    sm->FadeInBGM("MyCat_ambient", 1.0f, 0.5f);
    Frames(3);  // still rising
    ASSERT_EQ(sm->BGMCount(), 3);
    std::vector<const AudioSource*> sources{Music("MyCat_build"), Music("MyCat_walk"),
                                            Music("MyCat_ambient")};
    for (const AudioSource* s : sources) ASSERT_NE(s, nullptr);

    // The three loops are falling, at target and rising. At its own rate the falling one would
    // need nine more steps, so its end after one frame shows that the given 0 replaces the stored
    // time.
    sm->FadeOutAllBGM(0);
    Frames(1);
    EXPECT_EQ(sm->BGMCount(), 0);
    for (const AudioSource* s : sources) EXPECT_FALSE(s->IsPlaying());

    // Starting again begins from silence on a released source.
    int playsBefore = plays;
    sm->FadeInBGM("MyCat_ambient", 1.0f, 0.5f);
    EXPECT_EQ(plays - playsBefore, 1);
    // A single step of 1/45 = 0.022 has run; a volume left over on the reused source would show
    // here.
    EXPECT_LT(Volume("MyCat_ambient"), 0.5f);
    EXPECT_EQ(sm->SourceCount(), 3);
}

TEST_F(Sound, FadeOutAllTakesItsTimeForEveryLoop) {
    // Faded in over 0.3 s, faded out over 2 s: 0.6 takes 1.2 s to leave.
    WalkAtTarget();
    // Unlike FadeOutBGM, this call does use the time it is given.
    sm->FadeOutAllBGM(2.0f);
    // 1.2 s is 54 steps. After 1 + 51 of them 0.022 is left; the next three frames make 55, one to
    // spare for rounding.
    Frames(51);  // 1.16 s with the first step
    EXPECT_EQ(sm->BGMCount(), 1);
    Frames(3);
    EXPECT_EQ(sm->BGMCount(), 0);
}

TEST_F(Sound, FadesStandStillWhileTheGameClockIsFrozen) {
    Engine::Time::SetTimeScale(0);
    // The step made inside a call uses the latest frame's time, so one frozen frame must pass
    // before the fade-in.
    Frames(1);
    sm->FadeInBGM("MyCat_walk", 0.3f, 0.6f);
    Frames(20);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.0f);
    EXPECT_GT(Music("MyCat_walk")->PlaybackTime(), 0.0f) << "playback runs on real time";
    // A fade time of 0 needs no time.
    sm->FadeInBGM("MyCat_build", 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Volume("MyCat_build"), 1.0f);
    sm->FadeOutBGM("MyCat_build", 0.0f);
    Frames(1);
    EXPECT_EQ(sm->FindMusic("MyCat_build"), nullptr);

    Engine::Time::SetTimeScale(1);
    // Nine frames and not eight, because the step made in the call was of zero length.
    Frames(9);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.6f);
}

TEST_F(Sound, APreparedLoopWaitsSilentlyAndStartsWithTheFirstFadeIn) {
    sm->PreLoadBGM("MyCat_ambient");
    const SoundManager::MusicListClass* m = sm->FindMusic("MyCat_ambient");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isFadeIn);
    EXPECT_FALSE(m->BGMsource->IsPlaying());
    ASSERT_TRUE(m->BGMsource->clip);
    EXPECT_EQ(m->BGMsource->clip->name, "Sound/BGM/MyCat_ambient");
    // Both fade-outs pass over the entry because its isFadeIn is false, as it has not been asked
    // for yet.
    sm->FadeOutAllBGM(0);  // not wanted: left alone
    sm->FadeOutBGM("MyCat_ambient", 0);
    Frames(5);
    EXPECT_EQ(plays, 0);
    ASSERT_EQ(sm->FindMusic("MyCat_ambient"), m);

    // An entry that has not played yet takes its time and target from this call, whereas a loop
    // caught while fading out keeps its own.
    sm->FadeInBGM("MyCat_ambient", 0.3f, 0.6f);
    EXPECT_EQ(plays, 1);
    EXPECT_FLOAT_EQ(m->time, 0.3f);
    EXPECT_FLOAT_EQ(m->volume, 0.6f);
    Frames(8);
    EXPECT_FLOAT_EQ(Volume("MyCat_ambient"), 0.6f);
}

TEST_F(Sound, BgmVolumeSetsEverySourceButNoTarget) {
    WalkAtTarget();
    sm->FadeInBGM("MyCat_ambient", 0.0f, 0.5f);
    // No frame runs before the checks, so they see what the setter wrote and not the result of a
    // fade step.
    sm->SetBGMVolume(0.2f);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 0.2f);
    EXPECT_FLOAT_EQ(Volume("MyCat_ambient"), 0.2f);
    EXPECT_FLOAT_EQ(sm->FindMusic("MyCat_walk")->volume, 0.6f);
    EXPECT_FLOAT_EQ(sm->FindMusic("MyCat_ambient")->volume, 0.5f);
    sm->SetBGMVolume(3.0f);
    EXPECT_FLOAT_EQ(Volume("MyCat_walk"), 1.0f) << "volumes stay within 0..1";
}

TEST_F(Sound, SteadyPlayAllocatesNothingOnceEveryNameHasBeenHeard) {
    if (!Engine::AllocCounter::Installed()) GTEST_SKIP() << "allocation hook not linked";
    // The fixture's sink parses and stores each trace line, which would count as allocations.
    Engine::Trace::ClearSink();
    auto landing = [this] {
        sm->FadeInBGM("MyCat_build", 0, 1);
        Frames(5);
        sm->FadeOutBGM("MyCat_build", 0);
        sm->PlaySE("MyCat_hit", 1);
        sm->FadeInBGM("MyCat_walk", 0.3f, 0.6f);
        Frames(15);
        sm->FadeOutBGM("MyCat_walk", 0);
        sm->PlaySE("MyCat_mew", 1);
        sm->PlayVoice("MyCat_voice", 1);
        // 28 frames, 0.62 s, outlast both the 0.3 s clips and the nine-step fade-out, so each
        // round starts with nothing playing.
        Frames(2 * SE_FRAMES);
    };
    // Two rounds first, so that sources, clips and buffers have been set up before counting
    // starts.
    landing();
    landing();
    uint64_t before = Engine::AllocCounter::Allocations();
    for (int i = 0; i < 3; ++i) landing();
    EXPECT_EQ(Engine::AllocCounter::Allocations() - before, 0u);
    EXPECT_EQ(sm->BGMCount(), 0);
    EXPECT_EQ(sm->SECount(), 0);
    // Five starts a round over five rounds: proof that the rounds without allocations did play
    // their sounds.
    EXPECT_GE(plays, 25);
}

// Asks for a sound from inside a frame, before the sound manager's own update runs.
struct Requester : Engine::Component {
    std::function<void()> onNextUpdate;
    void Update() override {
        if (!onNextUpdate) return;
        // Taken out and cleared before the call, so that a request runs once and may set the next
        // one. A moved-from std::function is not guaranteed to be empty, hence the explicit
        // nullptr.
        auto request = std::move(onNextUpdate);
        onNextUpdate = nullptr;
        request();
    }
};

class SoundInFrame : public SoundTest::SceneFixture {};

TEST_F(SoundInFrame, AFadeAskedForDuringAFrameStepsOnlyOnceInThatFrame) {
    // Created ahead of the manager so that its Update comes first in the frame.
    auto& requester = scene->CreateObject("Requester").AddComponent<Requester>();
    SoundManager& sm = AddSoundManager();
    Frames(1);
    requester.onNextUpdate = [&sm] { sm.FadeInBGM("MyCat_walk", 0.3f, 0.6f); };
    Frames(1);
    ASSERT_NE(sm.FindMusic("MyCat_walk"), nullptr);
    const AudioSource& src = *sm.FindMusic("MyCat_walk")->BGMsource;
    // One step is 0.074. If the manager's update in the same frame added a second, this would read
    // 0.148.
    EXPECT_NEAR(src.volume, FRAME / 0.3f, 1e-5f);
    // As from outside a frame: 0.6 is reached 0.18 s later, not sooner.
    Frames(7);
    EXPECT_LT(src.volume, 0.6f);
    Frames(1);
    EXPECT_FLOAT_EQ(src.volume, 0.6f);
}

class SoundInstance : public SoundTest::SceneFixture {};

TEST_F(SoundInstance, FindsTheSceneManagerAndForgetsItWhenDestroyed) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, "SoundManager Instance Error"), 1);

    Engine::GameObject& off = scene->CreateObject("Off");
    off.AddComponent<SoundManager>();
    // Leaves a manager in the scene that must not be found, neither now nor after the active one
    // is destroyed.
    off.SetActive(false);
    EXPECT_EQ(SoundManager::Instance(), nullptr) << "an inactive manager was taken";

    SoundManager& sm = AddSoundManager();
    EXPECT_EQ(SoundManager::Instance(), &sm);
    EXPECT_EQ(SoundManager::Instance(), &sm);
    // Still two, one for each failed lookup so far: the two successful ones log nothing.
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, "SoundManager Instance Error"), 2);

    // The frame lets the destruction take effect; sm must not be used after it.
    Engine::GameObject::Destroy(sm.GetGameObject());
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, "SoundManager Instance Error"), 3);
}

}  // namespace
