#pragma once
// The field's dressing, built in code: the backdrop "BackGround_base" with its layers
// "BgParts_Bottom", "BgParts_Middle" and "BgParts_Top"; the just-point bursts of the three
// chain levels; the bonus-mode streak, the two dragonflies, the goal marker and the clear
// effect; and the EffectManager and BackgroundController that drive them.
#include "engine/core/GameObject.h"

namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

namespace GameScene {
class GameSceneManager;
}

namespace GameScene::SceneContent {

// The backdrop stands this far ahead of the camera, square to its view.
constexpr float BACKDROP_DISTANCE = 30.0f;

// The top this share of the hill image is empty sky. The hill bands leave it out, so its
// see-through pixels are not shaded at all (a little below the first hill texel, so the
// filtering at the cut reads only empty texels).
constexpr float HILL_CLEAR_TOP = 30.0f / 128.0f;

// Burst of one chain level (0, 1, 2): more, bigger and warmer sparks for longer chains.
Engine::Prefab MakeJustBurstPrefab(int level);

// Builds the backdrop (under `cameraTrs`, so it follows the camera; at the root when
// null), the effects and their two controllers, and sets the manager's references.
void BuildFieldEffects(Engine::Scene& scene, GameSceneManager& manager,
                       Engine::Transform* cameraTrs);

}  // namespace GameScene::SceneContent
