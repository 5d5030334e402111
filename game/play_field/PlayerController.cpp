/*
 * Drives the cat's object through placing, walking, falling and the goal pose. Init creates the
 * object and looks up its parts; it must come before placing, turning or walking, which use the
 * object directly. PlayerMove runs a sequence whose last callback either reports to the manager or
 * goes on to playerFall, which ends in ReceiveStageFail. seqMove holds the walk or the fall and
 * tweenTurn the turn, so a new motion can stop the one before it.
 */
#include "game/play_field/PlayerController.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "game/app/SoundController.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/RoadController.h"
#include "game/screens/CatSelectController.h"

namespace GameScene {

// One unit is the floor: 5 units take 0.9 s, while 0.5 units or none still take 0.18 s.
float PlayerController::CalcMoveTime(float distance) {
    return std::max(distance * MOVE_TIME_PER_UNIT, MOVE_TIME_PER_UNIT);
}

// A part the prefab lacks leaves its pointer null, and the methods using that part test for it.
void PlayerController::Init() {
    controlPlayerPrefab = &Engine::Instantiate(playerPrefab, manager->GameStage);
    if (Engine::GameObject* cat = controlPlayerPrefab->FindChild("MyCat"))
        nekoAniCtr = cat->GetComponent<Engine::Animator>();
    NekoMotionRenew(NekoMotionType::Idle);

    meshObj = controlPlayerPrefab->FindChild("MyCat/MyCat_Mesh");
    if (meshObj)
        if (auto* smr = meshObj->GetComponent<Engine::SkinnedMeshRenderer>())
            matCat = &smr->GetMaterial();
    objShadow = controlPlayerPrefab->FindChild("MyCatShadow");
    if (Engine::GameObject* r = controlPlayerPrefab->FindChild("EffectBox/EffFootStamp_R"))
        effFootstep_R = r->GetComponent<Engine::ParticleSystem>();
    if (Engine::GameObject* l = controlPlayerPrefab->FindChild("EffectBox/EffFootStamp_L"))
        effFootstep_L = l->GetComponent<Engine::ParticleSystem>();

    // Comes last because dressing needs meshObj and matCat found above.
    PlayerObjectRenew(manager->TestPlayerPrefs->LoadUserEquipCatId());
}

// Valid ids are 0 to 11; any other id leaves the present look unchanged.
void PlayerController::PlayerObjectRenew(int32_t nekoId) {
    if (nekoId < 0 || nekoId >= CAT_NUM || !meshObj) return;
    if (const auto& mesh = manager->CatSelectController->CatMeshOf(nekoId))
        if (auto* smr = meshObj->GetComponent<Engine::SkinnedMeshRenderer>())
            smr->SetMesh(std::make_shared<Engine::Mesh>(*mesh));
    if (!matCat) return;
    // Texture names count from 1, so id 0 looks for MyCat_1.
    const std::string path = "Neko/Texture/MyCat_" + std::to_string(nekoId + 1);
    // A missing skin leaves the cat untextured.
    if (Engine::Resources::Locate(path, {".png"}))
        matCat->SetTexture("_MainTex", path);
    else
        matCat->SetTexture("_MainTex", "");
}

void PlayerController::killMotion() {
    seqMove.Kill(false);
    tweenTurn.Kill(false);
}

void PlayerController::PutPlayer(BlockController& trgBlock) {
    // Must come first: a walk still running would pull the cat off its new place and then report
    // its end to the manager.
    killMotion();
    FootstepEffectCtr(false);
    PlayerForwardChange(trgBlock.GetTransform(), false);
    NekoMotionRenew(NekoMotionType::Idle);
    controlPlayerPrefab->GetTransform().SetPosition(AdjustPlayerPos(trgBlock.BlockData().PutNo));
    shadowDispCtr(true);
}

// The number must be a valid index into the manager's blocks. The result starts from the block's
// rest position, so a sliding block's current offset does not enter it.
Engine::Vector3 PlayerController::AdjustPlayerPos(int32_t trgBlockNo) const {
    const auto& blocks = manager->Blocks();
    const BlockController& b = *blocks[static_cast<size_t>(trgBlockNo)];
    Engine::Vector3 pos = b.BasePos() + Engine::Vector3{0, PlayerPosY, 0};
    const bool isLast = trgBlockNo + 1 >= static_cast<int32_t>(blocks.size());
    // The last block has no successor to compare directions with, so the cat stands at its centre,
    // as it does at a turn.
    if (!isLast) {
        const auto& data = b.BlockData();
        const bool straight =
            data.BlockVec == blocks[static_cast<size_t>(trgBlockNo + 1)]->BlockData().BlockVec;
        const bool small =
            data.BlockSize == SizeType::Small || data.BlockSize == SizeType::VerySmall;
        // Stand back on a small block so the road does not start under the cat.
        if (straight && small) pos -= b.GetTransform().Forward() * 0.8f;
    }
    return pos;
}

// An unfinished turn is dropped first, or it would go on overwriting the new facing. The animated
// turn takes 0.25 s; otherwise the facing changes at once.
void PlayerController::PlayerForwardChange(const Engine::Transform& trgBlock, bool isAnime) {
    Engine::Transform& t = controlPlayerPrefab->GetTransform();
    tweenTurn.Kill(false);
    if (isAnime)
        tweenTurn = Engine::Tweens::Rotate(t, trgBlock.LocalEulerAngles(), 0.25f)
                        .SetEase(Engine::Ease::Linear);
    else
        t.SetRotation(trgBlock.Rotation());
}

void PlayerController::PlayerMove(Engine::Vector3 moveEndPos, bool isSuccess) {
    moveGoalPos = moveEndPos;
    Engine::Transform& t = controlPlayerPrefab->GetTransform();
    // Measured from where the cat stands now, so 3 units give 0.54 s; MoveTime() holds the new
    // value as soon as this method returns.
    moveTime = CalcMoveTime(Engine::Vector3::Distance(t.Position(), moveGoalPos));
    seqMove.Kill(false);
    seqMove =
        Engine::Sequence::Create()
            .AppendCallback([this] {
                NekoMotionRenew(NekoMotionType::Walk);
                FootstepEffectCtr(true);
                manager->SoundController->PlaySound(SoundController::SoundType::BGM_in,
                                                    "MyCat_walk", 0.6f, 0.3f);
            })
            .Append(Engine::Tweens::Move(t, moveGoalPos, moveTime).SetEase(Engine::Ease::OutSine))
            .AppendCallback([this, isSuccess] {
                FootstepEffectCtr(false);
                manager->SoundController->PlaySound(SoundController::SoundType::BGM_out,
                                                    "MyCat_walk", 0, 0);
                // The two endings exclude each other: a miss does not call ReceivePlayerMoveEnd
                // but reports through ReceiveStageFail once the fall is over.
                if (isSuccess) {
                    NekoMotionRenew(NekoMotionType::Idle);
                    manager->ReceivePlayerMoveEnd();
                } else {
                    playerFall();
                }
            });
}

// Called from the walk's final callback, so seqMove can be replaced without a kill: the walk has
// no steps left. The state is Lose from the start, before the short pause. After 0.1 s the road
// swings away and the pose changes, 0.25 s later the cat drops 20 units in one second, and the
// failure is reported about 1.35 s in.
void PlayerController::playerFall() {
    manager->GameStateChange(GameState::Lose);
    Engine::Transform& t = controlPlayerPrefab->GetTransform();
    const Engine::Vector3 target = t.Position() + Engine::Vector3{0, -FALL_DEPTH, 0};
    seqMove = Engine::Sequence::Create()
                  .AppendInterval(0.1f)
                  .AppendCallback([this] {
                      manager->RoadController->RoadFallDown();
                      NekoMotionRenew(NekoMotionType::Fall);
                      // The shadow would otherwise sink along with the cat; PutPlayer shows it
                      // again.
                      shadowDispCtr(false);
                      manager->SoundController->PlaySound(SoundController::SoundType::SE,
                                                          "MyCat_fall", 1.0f, 0.5f);
                  })
                  .AppendInterval(0.25f)
                  .Append(Engine::Tweens::Move(t, target, 1.0f).SetEase(Engine::Ease::Linear))
                  .AppendCallback([this] { manager->ReceiveStageFail(); });
}

// Yaw 180 faces the cat towards -z, the side from which the camera looks on. The goal pose waits
// until the turn has finished.
void PlayerController::CatGoalMotion() {
    tweenTurn.Kill(false);
    tweenTurn = Engine::Tweens::Rotate(controlPlayerPrefab->GetTransform(), {0, 180, 0}, 0.5f)
                    .OnComplete([this] { NekoMotionRenew(NekoMotionType::GoalSt); });
}

void PlayerController::NekoMotionRenew(NekoMotionType setMotion) {
    if (!nekoAniCtr) return;
    nekoAniCtr->Play(NekoMotionTypeName(setMotion));
    // Set on each change, so the walk's 1.5 speed does not carry over into the next motion.
    nekoAniCtr->speed = setMotion == NekoMotionType::Walk ? 1.5f : 1.0f;
}

// Works on both feet or neither: if one effect is missing, the other stays untouched.
void PlayerController::FootstepEffectCtr(bool isActive) {
    if (!effFootstep_R || !effFootstep_L) return;
    effFootstep_R->GetGameObject().SetActive(isActive);
    effFootstep_L->GetGameObject().SetActive(isActive);
    if (isActive) {
        effFootstep_R->Play();
        effFootstep_L->Play();
    }
}

void PlayerController::shadowDispCtr(bool isActive) {
    if (objShadow) objShadow->SetActive(isActive);
}

void PlayerController::OnDestroy() {
    // The callbacks capture this, so they must not outlive the component.
    killMotion();
}

}  // namespace GameScene
