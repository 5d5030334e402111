#pragma once
// A rating a debug menu can set and read back; nothing else in the game reads it.
namespace GameScene::DebugMenu {

enum class LadderEvaluation : int { None = 0, Poor = 1, Perfect = 2 };

}  // namespace GameScene::DebugMenu
