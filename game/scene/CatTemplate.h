#pragma once
// The player cat, built in code: "MyCat" (the animated model with the Idle, Walk, Fall and
// GoalSt states), "MyCat/MyCat_Mesh" (the body), "MyCatShadow", and the two footprint
// systems "EffectBox/EffFootStamp_R" and "_L". The root carries the body that walks into
// the coins' trigger volumes.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace GameScene::SceneContent {

// The cat's pivot stands this high above its feet (the road's and the blocks' top).
constexpr float CAT_FOOT_Y = -0.40f;

Engine::Prefab MakeCatPrefab();
// A plain cat body, facing +z, feet at y = 0.
std::shared_ptr<Engine::Mesh> MakeCatMesh();

}  // namespace GameScene::SceneContent
