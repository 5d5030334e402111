#pragma once
// Where the landing test will find a block when a road let go now has fallen. A block
// sliding front and back is followed leg by leg through its turn-arounds, frame by frame
// as its tweens step it, so the bot aims where the block will be, not where a straight
// line through its last move would put it.
#include "engine/core/Math.h"

namespace GameScene {
class BlockController;
}

namespace BlockForecast {

// Frames from the one on which the road starts to fall to the one that judges it.
int FallFrames(float dt);

// The centre the landing test measures `block` by, for a road that starts to fall
// `fallStartsIn` frames from now (1: the next frame, as input given now lands there) at
// a fixed frame time `dt`.
Engine::Vector3 JudgedCentre(const GameScene::BlockController& block, int fallStartsIn, float dt);

}  // namespace BlockForecast
