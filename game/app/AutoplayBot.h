#pragma once
// A bot that plays: it reads the stage, watches the road grow and lets go when the
// road's end will come down where it aims. For demos, soak runs and benchmarks.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {
class Scene;
}
namespace GameScene {
class GameSceneManager;
}

enum class AutoplayMode { Off, Perfect, Hit, Miss, Random };

class AutoplayBot {
  public:
    static std::optional<AutoplayMode> ParseMode(std::string_view text);
    static const char* ModeName(AutoplayMode mode);

    void SetMode(AutoplayMode m);
    AutoplayMode Mode() const { return mode; }
    // Call once after every frame; input it gives lands in the next frame.
    void Step();

    // The road scale (length × 10) that puts the road's end at the aim on block
    // `here + 1 + jump`, seen from the road's base, where the landing test will find
    // that block for a road that starts to fall `fallStartsIn` frames from now.
    enum class Aim { Perfect, Hit, Miss };
    static float TargetScale(const GameScene::GameSceneManager& manager, Engine::Vector3 roadBase,
                             Aim aim, int jump, int fallStartsIn);

  private:
    GameScene::GameSceneManager* findManager();
    void choose(const GameScene::GameSceneManager& m);

    AutoplayMode mode = AutoplayMode::Off;
    uint64_t cachedGeneration = 0;
    GameScene::GameSceneManager* manager = nullptr;
    bool pressed = false;
    Aim aim = Aim::Perfect;
    int jump = 0;
    double nextActionAt = 0;
    int lastState = -1;
};
