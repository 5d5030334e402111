#pragma once
// The road plank and its growth guide, built in code.
//
// A road's pivot is its base end; it grows along its local up axis and is 0.1 world units
// long per unit of local y scale. Its child "Road_main" carries the textured renderer.
#include "engine/core/GameObject.h"

namespace GameScene::SceneContent {

// Cross-section of the plank, in world units.
constexpr float ROAD_WIDTH = 0.45f;
constexpr float ROAD_THICKNESS = 0.06f;
// Length per unit of local y scale.
constexpr float ROAD_UNIT_LENGTH = 0.1f;

Engine::Prefab MakeRoadPrefab();
Engine::Prefab MakeRoadGuidePrefab();

}  // namespace GameScene::SceneContent
