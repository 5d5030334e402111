#pragma once
// One block of the stage: turned and placed by the stage builder, decorated with an
// optional pole, sliding front and back or side to side when it is a moving block,
// stopping or gliding home when the road reaches it, dipping when the cat lands.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/BlockPutData.h"

namespace Engine {
class GameObject;
class MeshRenderer;
}  // namespace Engine

namespace GameScene {

class BlockController : public Engine::Component {
  public:
    static constexpr int TRG_MESH_NUM = 4;  // 0 floor, 1 and 3 body, 2 line
    static constexpr float SIDE_MOVE_WIDTH = 0.8f;
    static constexpr float FRONT_MOVE_RATE = 0.45f;
    static constexpr float RETURN_TIME = 0.2f;
    static constexpr float SINK_DEPTH = 0.25f;
    static constexpr float SINK_TIME = 0.2f;
    static constexpr int POLE_PERCENT = 30;

    // Set by the template.
    std::vector<Engine::GameObject*> poles;  // only the first is ever shown
    std::array<Engine::MeshRenderer*, TRG_MESH_NUM> blockTrgMesh{};
    Engine::MeshRenderer* marker = nullptr;  // may be absent

    // Attach the record and the stage rows; decorate; turn.
    void Init(const GameScene::BlockData& data, const std::vector<BlockPutData>& putData);
    // Rest position; a moving block starts its travel from here.
    void BlockSetPos(Engine::Vector3 setPos);
    void ColorChange(const BlockColorSet& cData);
    // Gradient texture (resource path) of the floor.
    void GradMatRenew(const std::string& tex);
    void BlockTapSink();
    // Stop moving where it is; on success glide home.
    void KillBlockMove(bool isSuccess);
    // A moving block starts its travel again from its start.
    void Remove();

    const GameScene::BlockData& BlockData() const { return blockData; }
    Engine::Vector3 BasePos() const { return basePos; }
    bool IsMoveActive() const { return isMoveActive; }
    bool HasData() const { return hasData; }

    // Inspection for tests and tools.
    Engine::Vector3 StPos() const { return stPos; }
    Engine::Vector3 EndPos() const { return endPos; }
    bool IsMoveVecFront() const { return isMoveVecFront; }
    float MoveSpeed() const { return moveSpeed; }
    // Seconds into the current leg of its travel (0 on the frame a leg begins).
    float LegElapsed() const { return seq.Elapsed(); }
    Engine::Vector3 Forward() const;

    void OnDestroy() override;

  private:
    void poleSetting();
    void blockMoveOn();
    void blockMoveWork();
    void stopMotion();

    const std::vector<BlockPutData>* blockPutData = nullptr;
    GameScene::BlockData blockData;
    bool hasData = false;
    Engine::TweenHandle seq;
    Engine::TweenHandle sinkTween;
    Engine::Vector3 basePos{};
    Engine::Vector3 stPos{};
    Engine::Vector3 endPos{};
    float moveSpeed = 1.5f;  // seconds per leg
    bool isMoveVecFront = true;
    bool isMoveActive = false;
};

}  // namespace GameScene
