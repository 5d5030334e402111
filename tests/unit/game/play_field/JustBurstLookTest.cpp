// The just-point bursts of the scene reward a longer chain with a clearly bigger show: each
// level throws more sparks, bigger ones, in a colour of its own, and adds a shock ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/scene/EffectTemplates.h"
#include "tests/support/ScreenTestSupport.h"

namespace {

struct BurstSeen {
    int sparks = 0, rings = 0;
    float biggest = 0;
    Engine::Color mean{0, 0, 0, 0};
};

class JustBurstLook : public ScreenTest::SceneFixture {
  protected:
    // Starts one burst as the effect manager does and looks at it a few frames later.
    BurstSeen Fire(int level) {
        Engine::GameObject& root =
            Engine::Instantiate(GameScene::SceneContent::MakeJustBurstPrefab(level));
        Frames(1);
        root.GetComponent<Engine::ParticleSystem>()->Play();
        Frames(8);  // past the later ring's start
        std::vector<Engine::ParticleSystem*> systems;
        root.GetComponentsInChildren(systems);
        BurstSeen seen;
        for (Engine::ParticleSystem* ps : systems) {
            for (int i = 0; i < ps->ParticleCount(); ++i) {
                const auto& p = ps->Particles()[i];
                if (ps->texture.find("Ring") != std::string::npos) {
                    ++seen.rings;
                    continue;
                }
                ++seen.sparks;
                seen.biggest = std::max(seen.biggest, p.size);
                seen.mean.r += p.color.r;
                seen.mean.g += p.color.g;
                seen.mean.b += p.color.b;
            }
        }
        if (seen.sparks > 0) {
            const float n = static_cast<float>(seen.sparks);
            seen.mean = {seen.mean.r / n, seen.mean.g / n, seen.mean.b / n, 1};
        }
        return seen;
    }
};

TEST_F(JustBurstLook, EachChainLevelOutdoesTheOneBefore) {
    std::vector<BurstSeen> levels;
    for (int level = 0; level < 3; ++level) levels.push_back(Fire(level));
    EXPECT_GE(levels[0].sparks, 10) << "even the first perfect shows a burst";
    EXPECT_EQ(levels[0].rings, 0);
    for (size_t l = 1; l < levels.size(); ++l) {
        SCOPED_TRACE(l);
        const BurstSeen &was = levels[l - 1], &now = levels[l];
        EXPECT_GE(now.sparks, was.sparks * 3 / 2) << "clearly more sparks";
        EXPECT_GT(now.biggest, was.biggest * 1.2f) << "clearly bigger sparks";
        EXPECT_GT(now.rings, was.rings) << "one more shock ring";
        const float shift = std::fabs(now.mean.r - was.mean.r) +
                            std::fabs(now.mean.g - was.mean.g) + std::fabs(now.mean.b - was.mean.b);
        EXPECT_GT(shift, 0.3f) << "a colour of its own";
    }
}

}  // namespace
