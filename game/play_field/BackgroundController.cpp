/*
 * Finds the two moving layers of the backdrop and places them by stage progress. Init looks them
 * up, BackgroundReset puts them at their start heights at once, and BgProgressAnime glides them to
 * the height resProgress gives. A layer that was not found is skipped throughout.
 */
#include "game/play_field/BackgroundController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace GameScene {

namespace {
void resetHeight(Engine::Transform* layer, float y) {
    if (!layer) return;
    Engine::Vector3 p = layer->LocalPosition();
    layer->SetLocalPosition({p.x, y, p.z});
}
}  // namespace

void BackgroundController::Init(Engine::GameObject* bgObj) {
    backgroundObj = bgObj;
    bgParts_middle = bgObj ? bgObj->GetTransform().Find("BgParts_Middle") : nullptr;
    bgParts_top = bgObj ? bgObj->GetTransform().Find("BgParts_Top") : nullptr;
}

void BackgroundController::BackgroundReset() {
    resetHeight(bgParts_middle, middleStY);
    resetHeight(bgParts_top, topStY);
}

// The distance is taken without its sign, so growing progress always raises a layer. At 50 percent
// the middle one is at -3.6 + 1.0 * 0.5 = -3.1 and the top one at -1.4 + 1.4 * 0.5 = -0.7.
float BackgroundController::resProgress(float stageProgress, PartsType pType) const {
    switch (pType) {
        case PartsType::Middle:
            return middleStY + std::fabs(middleStY - middleEndY) * stageProgress / 100.0f;
        case PartsType::Top:
            return topStY + std::fabs(topStY - topEndY) * stageProgress / 100.0f;
        case PartsType::Bottom:
            return 0.0f;
    }
    return 0.0f;
}

void BackgroundController::BgProgressAnime(int32_t nowBlock, int32_t maxBlock) {
    // A one-block stage has nowhere to rise to; keep the start heights instead of NaN.
    const float stageProgress =
        maxBlock > 0 ? static_cast<float>(nowBlock) / static_cast<float>(maxBlock) * 100.0f : 0.0f;
    // Ends the move of the previous block first, so that two sequences never drive the same layer.
    seq_middleParts.Kill();
    if (bgParts_middle) {
        seq_middleParts = Engine::Sequence::Create().Append(Engine::Tweens::LocalMoveY(
            *bgParts_middle, resProgress(stageProgress, PartsType::Middle), MOVE_TIME));
    }
    seq_topParts.Kill();
    if (bgParts_top) {
        seq_topParts = Engine::Sequence::Create().Append(Engine::Tweens::LocalMoveY(
            *bgParts_top, resProgress(stageProgress, PartsType::Top), MOVE_TIME));
    }
}

// Stops the moves here, so that none goes on driving a layer after this component is gone.
void BackgroundController::OnDestroy() {
    seq_middleParts.Kill();
    seq_topParts.Kill();
}

}  // namespace GameScene
