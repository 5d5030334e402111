/*
 * Keeps a marker on one block. Init binds the block and gathers the materials that
 * MarkerColorRenew tints. LateUpdate then places the marker each frame: a moving block is followed
 * at a fixed height, a dipping one in height too while the window opened by SyncBlockSinkDown
 * lasts. Until Init has run, LateUpdate does nothing.
 */
#include "game/play_field/JustpointController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/play_field/BlockController.h"

namespace GameScene {

void JustpointController::Init(BlockController& block) {
    trgBlock = &block;
    isSyncBlockMove = false;
    syncRemain = 0;
    Engine::Transform& bt = block.GetTransform();
    Engine::Vector3 p = bt.Position();
    GetTransform().SetPosition({p.x, JUSTPOINT_Y_POS, p.z});
    GetTransform().SetRotation(bt.Rotation());
    mat.clear();  // keeps its capacity: rebuilding a stage allocates nothing here
    for (Engine::GameObject* o : matObj)
        if (o)
            if (auto* mr = o->GetComponent<Engine::MeshRenderer>())
                mat.push_back(&mr->GetMaterial());
}

void JustpointController::ChangeW(Engine::Vector3 baseScale, bool isBonusMove) {
    if (markObjBonus) markObjBonus->SetActive(isBonusMove);
    if (markObjNormal) markObjNormal->SetActive(!isBonusMove);
    GetTransform().SetLocalScale(baseScale);
}

void JustpointController::MarkerColorRenew(float colorPt) {
    for (Engine::Material* m : mat) m->SetFloat("_Target", colorPt);
}

void JustpointController::SyncBlockSinkDown() {
    isSyncBlockMove = true;
    syncRemain = SYNC_TIME;  // a later dip restarts the window
}

void JustpointController::LateUpdate() {
    if (!trgBlock) return;
    Engine::Vector3 p = trgBlock->GetTransform().Position();
    // Sideways movement wins over a dip, so a moving block's marker keeps its absolute height.
    if (trgBlock->BlockData().IsMove)
        GetTransform().SetPosition({p.x, JUSTPOINT_Y_POS, p.z});
    else if (isSyncBlockMove)
        GetTransform().SetPosition(p + Engine::Vector3{0, JUSTPOINT_Y_POS, 0});
    // Counted down after placing, so the frame that closes the window still follows the dip.
    if (isSyncBlockMove) {
        syncRemain -= Engine::Time::DeltaTime();
        if (syncRemain <= 0) isSyncBlockMove = false;
    }
}

}  // namespace GameScene
