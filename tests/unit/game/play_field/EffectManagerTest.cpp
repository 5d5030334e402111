/*
 * Checks the pooled burst effects and the single stage effects by their active flags and playback.
 * The fixture gives the manager one factory for each burst level, and after the Start frame the
 * pools are filled. A burst request takes a free copy, places it and plays it; the copy is
 * switched off again when its time is up, so counting active copies shows how much of a pool is in
 * use. The streak, goal, clear and dragonfly effects are ready-made objects that the manager only
 * switches.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/EffectManager.h"
#include "tests/support/ScreenTestSupport.h"

using GameScene::EffectManager;

namespace {

// Has to stay in step with the manager's warning text. If the two differed, the checks for one
// warning would fail, while the check for none would pass without proving anything.
constexpr const char* NO_BURST = "使用可能なBlockPerfectエフェクトがありませんでした";

Engine::ParticleSystem& Effect(const std::string& name, Engine::Transform* parent = nullptr) {
    Engine::GameObject& obj = Engine::GameObject::Create(name, parent);
    return obj.AddComponent<Engine::ParticleSystem>();
}

class Effects : public ScreenTest::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        parent = &Engine::GameObject::Create("EffectParent");
        // With the parent at z = 5, local and world positions differ. A burst meant for z = 3 but
        // placed by local position would stand at z = 8 and be noticed.
        parent->GetTransform().SetPosition({0, 0, 5});
        // The manager's fields are filled between BeginBuild and EndBuild, and Start follows with
        // the frame at the end, when parent, factories and effects are all in place.
        scene->BeginBuild();
        Engine::GameObject& obj = Engine::GameObject::Create("EffectManager");
        eff = &obj.AddComponent<EffectManager>();
        eff->EffectParent = &parent->GetTransform();
        for (int level = 0; level < EffectManager::BURST_LEVELS; ++level) {
            const std::string name = "Burst" + std::to_string(level);
            // The factory keeps its own copy of the name, because it is called after this loop's
            // string is gone; a captured reference would dangle.
            eff->effBlockPerfectBase[static_cast<size_t>(level)] = {
                name, [name](Engine::Transform* p) -> Engine::GameObject& {
                    return Effect(name, p).GetGameObject();
                }};
        }
        eff->effBgStarline = &Effect("effBgStarline");
        eff->effBgDragonfly = {&Effect("effBgDragonfly_0"), &Effect("effBgDragonfly_1")};
        eff->effClear = &Effect("effClear");
        eff->effGoalBlock = &Effect("effGoalBlock");
        // The scene builds the streak and the dragonflies switched off.
        eff->effBgStarline->GetGameObject().SetActive(false);
        eff->effBgDragonfly[0]->GetGameObject().SetActive(false);
        eff->effBgDragonfly[1]->GetGameObject().SetActive(false);
        scene->EndBuild();
        Frames(1);  // Start
    }
    int ActiveIn(int level) const {
        int n = 0;
        // ActiveSelf is the copy's own switch, so the state of the parent does not affect the
        // count.
        for (auto* ps : eff->BurstPool(level)) n += ps->GetGameObject().ActiveSelf() ? 1 : 0;
        return n;
    }

    Engine::GameObject* parent = nullptr;
    EffectManager* eff = nullptr;
};

TEST_F(Effects, PoolHoldsSixInactiveCopiesOfEachBurstUnderTheParent) {
    for (int level = 0; level < EffectManager::BURST_LEVELS; ++level) {
        SCOPED_TRACE(level);
        const auto& pool = eff->BurstPool(level);
        ASSERT_EQ(pool.size(), 6u);
        for (auto* ps : pool) {
            EXPECT_EQ(ps->GetGameObject().Name(), "Burst" + std::to_string(level));
            EXPECT_FALSE(ps->GetGameObject().ActiveSelf());
            EXPECT_EQ(ps->GetTransform().Parent(), &parent->GetTransform());
            EXPECT_EQ(ps->GetTransform().LocalPosition(), Engine::Vector3::Zero());
        }
    }
}

TEST_F(Effects, ClearAndGoalStartOff) {
    EXPECT_FALSE(eff->effClear->GetGameObject().ActiveSelf());
    EXPECT_FALSE(eff->effGoalBlock->GetGameObject().ActiveSelf());
}

TEST_F(Effects, ChainCountPicksTheBurstLevel) {
    struct Case {
        int chainNum, level;
    };
    // Levels stop at 2, so chains of 3 and 7 share it with 2. No frame runs between the cases, so
    // earlier bursts are still active and the counts are compared with those taken just before the
    // call. Level 2 is used three times, within its six copies.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainNum);
        // The chain number doubles as z, which gives each case its own position. Otherwise the
        // search below could find a burst left by an earlier case at the same level.
        const Engine::Vector3 at{1, 0, static_cast<float>(c.chainNum)};
        int before[3] = {ActiveIn(0), ActiveIn(1), ActiveIn(2)};
        eff->EffBlockJustAppear(at, c.chainNum);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(ActiveIn(level), before[level] + (level == c.level ? 1 : 0));
        // The one just started stands at the block and plays.
        bool placed = false;
        for (auto* ps : eff->BurstPool(c.level))
            if (ps->GetGameObject().ActiveSelf() && ps->GetTransform().Position() == at)
                placed = ps->IsPlaying();
        EXPECT_TRUE(placed);
    }
}

TEST_F(Effects, SeventhBurstWithinTwoSecondsIsDroppedWithAWarning) {
    // Six requests use up level 2. The seventh leaves the active count at six and logs one
    // warning, so the pool does not grow on demand.
    for (int i = 0; i < 7; ++i) eff->EffBlockJustAppear({0, 0, float(i)}, 2);
    EXPECT_EQ(ActiveIn(2), 6);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Warning, NO_BURST), 1);

    // Each burst is busy for two seconds, then free again.
    Seconds(EffectManager::BURST_TIME - 0.1f);
    EXPECT_EQ(ActiveIn(2), 6);
    Seconds(0.2f);
    EXPECT_EQ(ActiveIn(2), 0);
    eff->EffBlockJustAppear({0, 0, 0}, 2);
    EXPECT_EQ(ActiveIn(2), 1);
    // Still the one warning from before, so the new request was served by a freed copy.
    EXPECT_EQ(CountLogs(Engine::LogLevel::Warning, NO_BURST), 1);
}

TEST_F(Effects, ExhaustingOneLevelLeavesTheOthersFree) {
    // Takes all six copies of level 0 without going over, so a warning here could only come from
    // the level 1 request being refused.
    for (int i = 0; i < 6; ++i) eff->EffBlockJustAppear({}, 0);
    eff->EffBlockJustAppear({}, 1);
    EXPECT_EQ(ActiveIn(1), 1);
    EXPECT_EQ(CountLogs(Engine::LogLevel::Warning, NO_BURST), 0);
}

TEST_F(Effects, RunningStreakIsNotRestarted) {
    eff->EffBgStarlineAppear(true);
    EXPECT_TRUE(eff->effBgStarline->GetGameObject().ActiveSelf());
    Frames(10);
    // No frame runs between this reading and the second call. A restart would set the time back to
    // 0, below the value reached after ten frames.
    const float t = eff->effBgStarline->Time();
    ASSERT_GT(t, 0.0f);
    eff->EffBgStarlineAppear(true);
    EXPECT_FLOAT_EQ(eff->effBgStarline->Time(), t);
    eff->EffBgStarlineAppear(false);
    EXPECT_FALSE(eff->effBgStarline->GetGameObject().ActiveSelf());
}

TEST_F(Effects, GoalMarkerStandsAboveTheBlocksRestPosition) {
    Engine::GameObject& blockObj = Engine::GameObject::Create("block");
    auto& block = blockObj.AddComponent<GameScene::BlockController>();
    // Gives the block its rest position, x = 2. The transform then moves to 2.4, so a marker at x
    // = 2.0 must come from the rest position, with 0.3 added to y.
    block.BlockSetPos({2, 0, 7});
    blockObj.GetTransform().SetPosition({2.4f, 0, 7});  // slid away from its rest position
    eff->EffGoalBlock(true, &block);
    EXPECT_TRUE(eff->effGoalBlock->GetGameObject().ActiveSelf());
    EXPECT_TRUE(eff->effGoalBlock->IsPlaying());
    const Engine::Vector3 p = eff->effGoalBlock->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 0.3f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    // Switching the marker off takes no block, so null is allowed here.
    eff->EffGoalBlock(false, nullptr);
    EXPECT_FALSE(eff->effGoalBlock->GetGameObject().ActiveSelf());
}

TEST_F(Effects, ClearEffectSwitches) {
    eff->EffClearCtr(true);
    EXPECT_TRUE(eff->effClear->GetGameObject().ActiveSelf());
    EXPECT_TRUE(eff->effClear->IsPlaying());
    eff->EffClearCtr(false);
    EXPECT_FALSE(eff->effClear->GetGameObject().ActiveSelf());
}

TEST_F(Effects, DragonfliesComeAndGoOnTheirCycle) {
    // Each shown dragonfly stays for the interval (6 s give or take 1.5 s) and is gone
    // before the next check; over a few minutes both of them show.
    int shown[2] = {0, 0};
    int startedAt[2] = {-1, -1};
    const int frames = static_cast<int>(300.0f / ScreenTest::FRAME);
    bool wasActive[2] = {false, false};
    for (int f = 0; f < frames; ++f) {
        // Single frames, so that the frame in which a dragonfly appears or goes is known exactly.
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            const bool active =
                eff->effBgDragonfly[static_cast<size_t>(i)]->GetGameObject().ActiveSelf();
            if (active && !wasActive[i]) {
                startedAt[i] = f;
                ++shown[i];
            }
            // Only a finished show is measured. One still running when the 300 s end counts as
            // shown but has no length to check.
            if (!active && wasActive[i]) {
                // The length is a whole number of frames between two sightings, so the bounds of
                // 4.5 and 7.5 s each get two frames of slack.
                const float lasted = static_cast<float>(f - startedAt[i]) * ScreenTest::FRAME;
                EXPECT_GE(lasted, 4.5f - 2 * ScreenTest::FRAME);
                EXPECT_LE(lasted, 7.5f + 2 * ScreenTest::FRAME);
            }
            wasActive[i] = active;
        }
        // The two share one cycle and must not be visible together, even for the frame in which
        // one follows the other.
        EXPECT_FALSE(wasActive[0] && wasActive[1]);
    }
    EXPECT_GT(shown[0], 0);
    EXPECT_GT(shown[1], 0);
    // Half the checks of a 5-8 s cycle: 300 s hold about 23 shows.
    EXPECT_GT(shown[0] + shown[1], 8);
    // A cycle averages 6.5 s, so 300 s hold about 46 checks, and half of them give 23. The limits
    // of 9 and 39 leave wide room for chance.
    EXPECT_LT(shown[0] + shown[1], 40);
}

}  // namespace
