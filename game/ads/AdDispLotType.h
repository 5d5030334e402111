#pragma once
// The kind of opportunity an interstitial is judged for.
namespace GameScene {

enum class AdDispLotType : int { StageClear = 0, Continue = 1 };

}  // namespace GameScene
