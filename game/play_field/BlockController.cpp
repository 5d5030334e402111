/*
 * Holds one stage record and drives the block's motion with two tweens: seq carries the slide and
 * the glide home, sinkTween the dip. Init has to run before BlockSetPos, because its yaw gives the
 * travel its direction and its record says whether the block moves. BlockSetPos fixes the rest
 * position, from which blockMoveOn derives two end points; blockMoveWork then shuttles between
 * them until the motion is killed. Only a pointer to the stage rows is kept, so their vector must
 * outlive the block's use of it.
 */
#include "game/play_field/BlockController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace GameScene {

Engine::Vector3 BlockController::Forward() const {
    return GetTransform().Forward();
}

void BlockController::Init(const GameScene::BlockData& data,
                           const std::vector<BlockPutData>& putData) {
    // A pooled block may still have tweens running from its last use; both end before the new
    // record applies.
    stopMotion();
    sinkTween.Kill();
    blockData = data;
    blockPutData = &putData;
    hasData = true;
    isMoveActive = false;
    poleSetting();
    float yaw =
        blockData.BlockVec == BlockVecType::Right ? blockData.BaseAngle : -blockData.BaseAngle;
    GetTransform().SetLocalEulerAngles({0, yaw, 0});
}

void BlockController::poleSetting() {
    for (Engine::GameObject* p : poles)
        if (p) p->SetActive(false);
    if (poles.empty() || !poles[0] || blockData.IsMove) return;
    bool show = blockData.BlockSize == SizeType::LL || Engine::Random::Range(0, 100) < POLE_PERCENT;
    if (!show) return;
    poles[0]->SetActive(true);
    float turn = 45.0f * static_cast<float>(Engine::Random::Range(0, 8));
    poles[0]->GetTransform().SetLocalEulerAngles({0, turn, 0});
}

void BlockController::BlockSetPos(Engine::Vector3 setPos) {
    sinkTween.Kill();
    basePos = setPos;
    GetTransform().SetPosition(setPos);
    if (!blockData.IsMove) return;
    // The choice is stored in the record, so a later Remove repeats the same direction instead of
    // drawing again.
    if (Engine::Random::Value() < 0.5f) blockData.MoveVec = MoveType::RightAndLeft;
    blockMoveOn();
}

void BlockController::blockMoveOn() {
    Engine::Vector3 forward = Forward();
    if (blockData.MoveVec == MoveType::FrontAndBack) {
        // Only a block between two rows can slide; its travel stays inside both gaps.
        int n = blockPutData ? static_cast<int>(blockPutData->size()) : 0;
        int no = blockData.PutNo;
        if (no - 1 < 0 || no + 1 >= n) return;
        const auto& rows = *blockPutData;
        // The gap before this block comes from its own row, the gap behind it from the next row,
        // and the smaller one limits both ways. With levels 2 and 1, a is 0.45 * 1 = 0.45 either
        // side of basePos.
        float a = FRONT_MOVE_RATE *
                  static_cast<float>(std::min(rows[static_cast<size_t>(no)].DistanceLv,
                                              rows[static_cast<size_t>(no) + 1].DistanceLv));
        stPos = basePos + forward * a;
        endPos = basePos - forward * a;
    } else {
        Engine::Vector3 right = Engine::Quaternion::Euler(0, 90, 0) * forward;
        stPos = basePos + right * SIDE_MOVE_WIDTH;
        endPos = basePos - right * SIDE_MOVE_WIDTH;
    }
    isMoveActive = true;
    GetTransform().SetPosition(stPos);
    isMoveVecFront = true;
    blockMoveWork();
}

void BlockController::blockMoveWork() {
    stopMotion();
    Engine::Vector3 target = isMoveVecFront ? endPos : stPos;
    seq = Engine::Tweens::Move(GetTransform(), target, moveSpeed)
              .SetEase(Engine::Ease::Linear)
              .OnComplete([this] {
                  // Snap to the exact end first, while the flag still names the leg just finished;
                  // flipping it then makes the next call head for the other end.
                  GetTransform().SetPosition(isMoveVecFront ? endPos : stPos);
                  isMoveVecFront = !isMoveVecFront;
                  blockMoveWork();
              });
}

void BlockController::stopMotion() {
    seq.Kill();
}

void BlockController::KillBlockMove(bool isSuccess) {
    // Pool resets also reach blocks that were never given a record, and those have no motion to
    // stop.
    if (!hasData || !blockData.IsMove) return;
    isMoveActive = false;
    stopMotion();
    if (isSuccess) seq = Engine::Tweens::Move(GetTransform(), basePos, RETURN_TIME);
}

void BlockController::Remove() {
    if (!hasData || !blockData.IsMove) return;
    blockMoveOn();
}

void BlockController::ColorChange(const BlockColorSet& cData) {
    const float values[TRG_MESH_NUM] = {cData.Floor, cData.Body, cData.Line, cData.Body};
    for (int i = 0; i < TRG_MESH_NUM; ++i)
        if (blockTrgMesh[static_cast<size_t>(i)])
            blockTrgMesh[static_cast<size_t>(i)]->GetMaterial().SetFloat("_Target", values[i]);
    if (marker) marker->GetMaterial().SetFloat("_Target", cData.Mark);
}

void BlockController::GradMatRenew(const std::string& tex) {
    if (blockTrgMesh[0]) blockTrgMesh[0]->GetMaterial().SetTexture("_MainTex", tex);
}

void BlockController::BlockTapSink() {
    // A moving block's position belongs to seq; a dip would write to the same transform.
    if (blockData.IsMove) return;
    sinkTween.Kill();
    sinkTween =
        Engine::Tweens::PunchPosition(GetTransform(), {0, -SINK_DEPTH, 0}, SINK_TIME, 0, 0.2f);
}

void BlockController::OnDestroy() {
    stopMotion();
    sinkTween.Kill();
}

}  // namespace GameScene
