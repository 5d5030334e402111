#pragma once
// The field coin, built in code: "Coin" carries the CoinController, its trigger volume
// and the animator with "StarWaitingAnim" (slow turn) and "StarRotationAnim" (fast spin);
// "Coin/Star" is the turning model.
#include "engine/core/GameObject.h"

namespace GameScene::SceneContent {

constexpr float COIN_RADIUS = 0.28f;
constexpr float COIN_TRIGGER_RADIUS = 0.4f;

Engine::Prefab MakeCoinPrefab();

}  // namespace GameScene::SceneContent
