/*
 * Draws a background tone and a matching block tone, sends the first to the background materials
 * and spreads the second over the colour sets.
 */
#include "game/play_field/BlockColorController.h"

#include "engine/core/Random.h"
#include "engine/render/Material.h"

namespace GameScene {

void BlockColorController::BlockColorSetting() {
    bgColorId = Engine::Random::Range(0, BG_COLOR_NUM);
    // A repeated tone moves on to the next, and 7 wraps round to 0. The previous tone starts as 0,
    // so the first draw never gives 0.
    if (bgColorId == bgColorId_pre) bgColorId = (bgColorId + 1) % BG_COLOR_NUM;
    bgColorId_pre = bgColorId;
    // The darkest backdrop only works with the lighter block tone.
    blockColorId = bgColorId == BG_COLOR_NUM - 1 ? 0 : Engine::Random::Range(0, BLOCK_COLOR_NUM);

    float bg = BackgroundColors[static_cast<size_t>(bgColorId)];
    if (matBackground) matBackground->SetFloat("_Target", bg);
    if (matBackgroundAlpha) matBackgroundAlpha->SetFloat("_Target", bg);

    float c = BlockColors[static_cast<size_t>(bgColorId)][static_cast<size_t>(blockColorId)];
    blockColorPatterns[0] = {c, 0, 0, 0};
    blockColorPatterns[1] = {c, 0, c, 0};
    blockColorPatterns[2] = {0, c, 0, c};
}

}  // namespace GameScene
