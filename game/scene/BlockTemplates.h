#pragma once
// The block and just-point templates, built in code.
//
// A block's pivot is the centre of its top; its square top is BlockDis wide and lies at
// BLOCK_TOP_Y, just under the just-point markers. Coloured parts, in blockTrgMesh order:
// "Floor" (0, the top slab, also carries the gradient "_MainTex"), "Body_1" (1, the upper
// body), "Line" (2, the band around the top edge), "Body_3" (3, the column below). The
// two LL blocks carry a "Marker" plate. Every block has the decorations "Pole_0" and
// "Pole_1", pivoted at the block's centre so that turning one moves it round the top.
//
// Materials use the shader "Block": the float "_Target" (0-1) picks the tone; a block's
// floor multiplies it by its "_MainTex". The just point uses "JustPoint" the same way.
#include "engine/core/GameObject.h"
#include "game/play_field/BlockData.h"

namespace GameScene::SceneContent {

constexpr float BLOCK_TOP_Y = 0.29f;
// Radii of the two marker looks: half the just-point widths (normal and bonus).
constexpr float JUSTPOINT_RADIUS_NORMAL = 0.175f;
constexpr float JUSTPOINT_RADIUS_BONUS = 0.275f;

Engine::Prefab MakeBlockPrefab(SizeType size);
Engine::Prefab MakeJustpointPrefab();

}  // namespace GameScene::SceneContent
