#include "game/app/BlockForecast.h"

#include <cmath>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/RoadController.h"

namespace BlockForecast {

int FallFrames(float dt) {
    return Engine::Tweens::StepsToFinish(GameScene::RoadController::ROAD_DOWN_TIME, dt);
}

Engine::Vector3 JudgedCentre(const GameScene::BlockController& block, int fallStartsIn, float dt) {
    const GameScene::BlockData& d = block.BlockData();
    // A block sliding sideways is judged at its rest position.
    if (d.IsMove && d.MoveVec == GameScene::MoveType::RightAndLeft) return block.BasePos();
    Engine::Vector3 pos = block.GetTransform().Position();
    if (!d.IsMove || !block.IsMoveActive() || !(dt > 0)) return pos;

    // Each leg runs from one end to the other; the next begins at the end, on the frame
    // the last one finishes, and takes its first step on the frame after.
    Engine::Vector3 from = block.IsMoveVecFront() ? block.StPos() : block.EndPos();
    Engine::Vector3 to = block.IsMoveVecFront() ? block.EndPos() : block.StPos();
    const float leg = block.MoveSpeed();
    const int legSteps = Engine::Tweens::StepsToFinish(leg, dt);
    int step = static_cast<int>(std::lround(block.LegElapsed() / dt));
    const int judgedAt = fallStartsIn + FallFrames(dt);
    Engine::Vector3 before = pos;
    // Tweens step in the order they were made: a leg begun after the road started to fall
    // has not stepped yet on the frame that judges the road.
    bool legAfterFall = false;
    for (int frame = 1; frame <= judgedAt; ++frame) {
        before = pos;
        if (++step >= legSteps) {
            pos = to;
            std::swap(from, to);
            step = 0;
            legAfterFall = frame >= fallStartsIn && frame < judgedAt;
        } else {
            pos = Engine::Vector3::Lerp(from, to,
                                        static_cast<float>(static_cast<double>(step) * dt / leg));
        }
    }
    return legAfterFall ? before : pos;
}

}  // namespace BlockForecast
