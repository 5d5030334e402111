#pragma once
// Draws the colours of a stage: one of eight background tones and, for it, one of two
// block tones, from which it makes the three colour sets the stage builder applies.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace Engine {
class Material;
}

namespace GameScene {

class GameSceneManager;

// The four "_Target" values of a block and its marker.
struct BlockColorSet {
    float Floor = 0;
    float Body = 0;
    float Line = 0;
    float Mark = 0;
    bool operator==(const BlockColorSet&) const = default;
};

class BlockColorController : public Engine::Component {
  public:
    static constexpr int BG_COLOR_NUM = 8;
    static constexpr int BLOCK_COLOR_NUM = 2;

    GameSceneManager* manager = nullptr;
    // The two background materials; the backdrop's renderers share them.
    std::shared_ptr<Engine::Material> matBackground;
    std::shared_ptr<Engine::Material> matBackgroundAlpha;

    std::array<float, BG_COLOR_NUM> BackgroundColors{0, 0.2f, 0.3f, 0.4f, 0.51f, 0.63f, 0.8f, 1};
    // Row = background tone, column = block tone.
    std::array<std::array<float, BLOCK_COLOR_NUM>, BG_COLOR_NUM> BlockColors{{
        {1, 0.9f},
        {0.84f, 0.78f},
        {0.7f, 0.65f},
        {0.6f, 0.55f},
        {0.45f, 0.4f},
        {0.35f, 0.3f},
        {0.2f, 0.15f},
        {0.07f, 0},
    }};

    // Set 0 normal, 1 bonus, 2 cleared by a perfect.
    const std::array<BlockColorSet, 3>& BlockColorPatterns() const { return blockColorPatterns; }

    // Draws new tones (never the background tone of the last build) and rebuilds the sets.
    void BlockColorSetting();

    int32_t BgColorId() const { return bgColorId; }
    int32_t BlockColorId() const { return blockColorId; }

  private:
    std::array<BlockColorSet, 3> blockColorPatterns{};
    int32_t bgColorId = 0;
    int32_t blockColorId = 0;
    int32_t bgColorId_pre = 0;
};

}  // namespace GameScene
