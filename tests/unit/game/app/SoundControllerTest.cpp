/*
 * Checks that a sound request made at the controller reaches the sound manager with the right
 * values, or is dropped. Requests go in through PlaySound or BgmCtr, and the results are read back
 * from two sides: the manager's entries and the "sound" lines of the trace. Fades move on while
 * frames run, so the tests step the game loop between a request and its check. The on/off flag
 * gates new requests only; silencing what already plays takes a separate call to the manager.
 */
#include <string>

#include "game/app/SoundController.h"
#include "tests/unit/game/app/SoundTestSupport.h"

using GameScene::SoundController;
using SoundType = GameScene::SoundController::SoundType;

namespace {

class SoundFrontDoor : public SoundTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        sm = &AddSoundManager();
        sc = &scene->CreateObject("SoundController").AddComponent<SoundController>();
        // Set by hand so that each test starts with sound on, whatever the component begins with.
        sc->isSoundPlay = true;
    }
    struct SoundEvent {
        std::string type, name;
        float volume;
    };
    std::vector<SoundEvent> SoundEvents() const {
        std::vector<SoundEvent> out;
        // Each "sound" line must hold all three keys: reading a missing key from a const
        // nlohmann::json object is undefined behaviour.
        for (const auto& e : Events("sound"))
            out.push_back({e["type"].get<std::string>(), e["name"].get<std::string>(),
                           e["volume"].get<float>()});
        return out;
    }

    SoundManager* sm = nullptr;
    SoundController* sc = nullptr;
};

TEST_F(SoundFrontDoor, EachTypeReachesItsManagerCallAndTheTrace) {
    sc->PlaySound(SoundType::SE, "MyCat_hit", 0.7f, 0.5f);
    ASSERT_NE(sm->FindSE("MyCat_hit"), nullptr);
    EXPECT_FLOAT_EQ(sm->FindSE("MyCat_hit")->BGMsource->volume, 0.7f);

    // Volume and fade time land in the right places: rises to 0.6 over 0.18 s.
    sc->PlaySound(SoundType::BGM_in, "MyCat_walk", 0.6f, 0.3f);
    // PlaySound takes volume before fade time, FadeInBGM the reverse. Swapped values would also
    // need 0.3 x 0.6 = 0.18 s, so the stored fields are checked one by one and not just the
    // timing.
    const SoundManager::MusicListClass* walk = sm->FindMusic("MyCat_walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->volume, 0.6f);
    EXPECT_FLOAT_EQ(walk->time, 0.3f);
    // A step adds (1/45) / 0.3 = 0.074, so 0.6 needs nine: one inside the call and eight from
    // these frames.
    Frames(8);
    EXPECT_FLOAT_EQ(walk->BGMsource->volume, 0.6f);

    sc->PlaySound(SoundType::BGM_out, "MyCat_walk", 0, 0);
    EXPECT_FALSE(walk->isFadeIn);
    Frames(8);
    EXPECT_EQ(sm->FindMusic("MyCat_walk"), nullptr) << "the stored 0.3 s rate was not used";

    auto events = SoundEvents();
    // Has to be an ASSERT: the loop below indexes expected by the number of events, and a fourth
    // event would read past its end.
    ASSERT_EQ(events.size(), 3u);
    struct Expected {
        const char* type;
        const char* name;
        float volume;
    };
    const Expected expected[] = {
        {"SE", "MyCat_hit", 0.7f}, {"BGM_in", "MyCat_walk", 0.6f}, {"BGM_out", "MyCat_walk", 0}};
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].name, expected[i].name);
        EXPECT_FLOAT_EQ(events[i].volume, expected[i].volume);
    }
}

TEST_F(SoundFrontDoor, SoundOffDropsEveryRequestIncludingFadeOuts) {
    sc->PlaySound(SoundType::BGM_in, "MyCat_walk", 0.6f, 0.3f);
    Frames(10);
    // Drops the line of the fade-in above, so that an empty trace at the end speaks for the three
    // refused requests alone.
    traces.clear();
    sc->isSoundPlay = false;

    sc->PlaySound(SoundType::SE, "MyCat_hit", 1, 0.5f);
    sc->PlaySound(SoundType::BGM_in, "MyCat_ambient", 0.5f, 1);
    sc->PlaySound(SoundType::BGM_out, "MyCat_walk", 0, 0);
    Frames(10);
    EXPECT_EQ(sm->SECount(), 0);
    EXPECT_EQ(sm->FindMusic("MyCat_ambient"), nullptr);
    ASSERT_NE(sm->FindMusic("MyCat_walk"), nullptr);
    EXPECT_TRUE(sm->FindMusic("MyCat_walk")->isFadeIn);
    EXPECT_FLOAT_EQ(sm->FindMusic("MyCat_walk")->BGMsource->volume, 0.6f);
    EXPECT_TRUE(SoundEvents().empty());
}

TEST_F(SoundFrontDoor, SoundSettingTakesOnlyOneAndZero) {
    struct Case {
        bool before;
        int flag;
        bool after;
    };
    // 2 and -1 are tried from both states: a setter that took them for plain on or off would still
    // pass from one of the two.
    const Case cases[] = {{false, 1, true},  {true, 0, false}, {true, 2, true},
                          {false, 2, false}, {true, -1, true}, {false, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.flag);
        sc->isSoundPlay = c.before;
        sc->SetSoundSetting(c.flag);
        EXPECT_EQ(sc->isSoundPlay, c.after);
    }
}

TEST_F(SoundFrontDoor, AmbientMusicStartsOnlyWithSoundOnAndAsked) {
    struct Case {
        bool soundOn, isPlay, starts;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.soundOn << " " << c.isPlay);
        // The first case leaves the ambience playing, and FindMusic would still find it in the
        // later ones.
        sm->FadeOutAllBGM(0);
        Frames(1);
        traces.clear();
        sc->isSoundPlay = c.soundOn;
        sc->BgmCtr(c.isPlay);
        const SoundManager::MusicListClass* m = sm->FindMusic("MyCat_ambient");
        EXPECT_EQ(m != nullptr, c.starts);
        EXPECT_EQ(SoundEvents().size(), c.starts ? 1u : 0u);
        if (!m) continue;
        EXPECT_FLOAT_EQ(m->volume, 0.5f);
        EXPECT_FLOAT_EQ(m->time, 1.0f);
        EXPECT_EQ(SoundEvents()[0].type, "BGM_in");
        // 0.5 x 1.0 s is 22.5 frames, hence 23 steps: one in the call, then these 22.
        Frames(22);
        EXPECT_FLOAT_EQ(m->BGMsource->volume, 0.5f) << "not at its target after 0.5 s";
    }
}

TEST_F(SoundFrontDoor, SwitchingOffSilencesMusicAndOnAgainRestartsOnlyTheAmbience) {
    sc->BgmCtr(true);
    sc->PlaySound(SoundType::BGM_in, "MyCat_walk", 0.6f, 0.3f);
    sc->PlaySound(SoundType::SE, "MyCat_clear", 1, 0.5f);
    // Kept short so that the 0.3 s effect still sounds at the check below: 5 + 1 frames are 0.13
    // s.
    Frames(5);

    // What the settings dialog does on "off".
    sc->isSoundPlay = false;
    SoundManager::Instance()->FadeOutAllBGM(0);
    Frames(1);
    EXPECT_EQ(sm->BGMCount(), 0);
    EXPECT_EQ(sm->SECount(), 1) << "a playing effect runs to its end";
    sc->PlaySound(SoundType::BGM_in, "MyCat_walk", 0.6f, 0.3f);
    sc->BgmCtr(true);
    EXPECT_EQ(sm->BGMCount(), 0);

    // And on "on".
    sc->isSoundPlay = true;
    // Requests refused while sound was off are not made up for, so the walking loop stays gone.
    sc->BgmCtr(true);
    EXPECT_EQ(sm->BGMCount(), 1);
    EXPECT_NE(sm->FindMusic("MyCat_ambient"), nullptr);
}

class SoundWithoutManager : public SoundTest::SceneFixture {};

TEST_F(SoundWithoutManager, RequestsAreDroppedWithAnError) {
    auto& sc = scene->CreateObject("SoundController").AddComponent<SoundController>();
    sc.isSoundPlay = true;
    sc.PlaySound(SoundType::SE, "MyCat_hit", 1, 0.5f);
    sc.BgmCtr(true);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Error, "SoundManager Instance Error"), 2);
    EXPECT_TRUE(Events("sound").empty());
    EXPECT_EQ(plays, 0);
}

}  // namespace
