/*
 * Takes a road from placing to landing. NewRoadPut makes a free pooled road the current one,
 * DisplayTapDown starts its growth, Update lengthens it, and DisplayTapUp tips it over; when the
 * tilt ends, the manager gets ReceiveRoadDownEnd. IsRoadDownSuccess judges the far end from the
 * road's length and the next block's direction. The steps share nowControlRoadObj: while it is
 * null, growth, resizing and the fall do nothing. The game state and isRoadStretch together keep
 * presses and releases in order.
 */
#include "game/play_field/RoadController.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/app/SoundController.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/screens/UiController.h"

namespace GameScene {
namespace {

// Sine and cosine of 45 degrees, giving the row directions length 1 so that they can be multiplied
// by a distance.
constexpr float DIAG = 0.70710678f;

Engine::Vector3 vecDir(BlockVecType v) {
    return v == BlockVecType::Right ? Engine::Vector3{DIAG, 0, DIAG}
                                    : Engine::Vector3{-DIAG, 0, DIAG};
}

// Yaw in degrees with +z as 0: the direction {DIAG, 0, DIAG} gives 45, its mirror image -45.
float yawOf(Engine::Quaternion q) {
    Engine::Vector3 f = q * Engine::Vector3::Forward();
    return std::atan2(f.x, f.z) * Engine::RAD2DEG;
}

nlohmann::json vec3Json(Engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

void RoadController::fillPool() {
    CreatedRoadObjects_pool.reserve(ROAD_POOL_NUM);
    CreatedRoadObjects.reserve(ROAD_POOL_NUM);
    for (int i = 0; i < ROAD_POOL_NUM; ++i) {
        Engine::GameObject& road = Engine::Instantiate(roadPrefab, roadPutTrs);
        road.SetName("Road_" + std::to_string(i));
        road.GetTransform().SetLocalEulerAngles({0, 0, 0});
        // Inactive means free: NewRoadPut picks the first inactive road, and the delete methods
        // free roads by switching them off.
        road.SetActive(false);
        CreatedRoadObjects_pool.push_back(&road);
    }
}

void RoadController::NewRoadPut() {
    if (CreatedRoadObjects_pool.empty()) fillPool();
    const auto& blocks = manager->Blocks();
    const int32_t here = manager->HereBlockNo();
    // An index outside the stage places nothing and leaves the current road as it was.
    if (here < 0 || here >= static_cast<int32_t>(blocks.size())) return;
    putTrgBlock = blocks[static_cast<size_t>(here)];

    Engine::GameObject* road = nullptr;
    for (Engine::GameObject* r : CreatedRoadObjects_pool)
        if (!r->ActiveSelf()) {
            road = r;
            break;
        }
    if (!road) {
        // Every road of the pool is on the field; nothing is placed and the flow
        // waits.
        Engine::Log::Error("橋Objectがありません");
        // DisplayTapDown ignores presses while this is null.
        nowControlRoadObj = nullptr;
        return;
    }
    road->SetActive(true);

    const Engine::Transform& bt = putTrgBlock->GetTransform();
    const Engine::Vector3 p = bt.Position();
    Engine::Vector3 start;
    Engine::Transform& rt = road->GetTransform();
    if (manager->BlockPutController->IsBlockVecChange(here)) {
        // The row turns here: start near the centre, facing the next block's way.
        const bool isLeft = putTrgBlock->BlockData().BlockVec == BlockVecType::Left;
        // Heads along the diagonal the block itself does not use: a Left block at the origin puts
        // the start at about (0.67, 0, 0.67).
        start = p + vecDir(isLeft ? BlockVecType::Right : BlockVecType::Left) * 0.95f;
        // Inverting a pure yaw mirrors it, so a block at 45 degrees gives a road at -45.
        rt.SetLocalRotation(bt.LocalRotation().Inverse());
    } else {
        const float w = putTrgBlock->BlockData().Dis();
        // With Dis() of 2 the road starts 0.95 from the centre, just within the 1.0 that counts as
        // landing on such a block.
        start = p + bt.Forward() * (w * 0.45f + 0.05f);
        rt.SetLocalRotation(bt.LocalRotation());
    }
    rt.SetPosition(start + Engine::Vector3{0, ROAD_PUT_Y, 0});
    // Read before any tilt; roadDown and RoadFallDown both swing the road about this yaw.
    nowRoadYaw = yawOf(rt.LocalRotation());

    nowControlRoadObj = road;
    CreatedRoadObjects.push_back(road);
    nowRoadMat = nullptr;
    if (Engine::GameObject* main = road->FindChild("Road_main"))
        if (auto* mr = main->GetComponent<Engine::MeshRenderer>()) nowRoadMat = &mr->GetMaterial();
    fCnt = 0;
    // Set at once, since Update renews the tiling only on every fourth frame of growth.
    textureTiling(rt.LocalScale().y);
    traceRoad("put");
    roadGuideWork();
}

void RoadController::DisplayTapDown() {
    // A press counts only in Wait, so a road that is tipping or being walked on cannot start
    // growing again.
    if (manager->NowGameState() != GameState::Wait) return;
    if (!nowControlRoadObj) return;
    if (!isRoadStretch) {
        isRoadStretch = true;
        manager->GameStateChange(GameState::RoadMaking);
        manager->SoundController->PlaySound(SoundController::SoundType::BGM_in, "MyCat_build", 1.0f,
                                            0);
    }
    if (manager->HereBlockNo() == 0) manager->UiController->FooterAllHidden();
}

void RoadController::DisplayTapUp() {
    // A release without an accepted press is ignored. Past this check a current road is expected,
    // as roadDown uses it directly.
    if (manager->NowGameState() != GameState::RoadMaking || !isRoadStretch) return;
    isRoadStretch = false;
    manager->GameStateChange(GameState::RoadDownAnime);
    traceRoad("release");
    roadDown();
    manager->SoundController->PlaySound(SoundController::SoundType::BGM_out, "MyCat_build", 0, 0);
}

void RoadController::Update() {
    if (!isRoadStretch || !nowControlRoadObj) return;
    Engine::Transform& rt = nowControlRoadObj->GetTransform();
    // Ten scale units make one world unit, so the limit of 120 lets a road reach 12 units; holding
    // longer adds nothing.
    const float s =
        std::min(rt.LocalScale().y + Engine::Time::DeltaTime() * stretchPower, ROAD_LENGTH_LIMIT);
    rt.SetLocalScale({1, s, 1});
    if (++fCnt > fMax) {
        textureTiling(s);
        fCnt = 0;
    }
}

void RoadController::textureTiling(float s) {
    // Repeats grow with the length, so the pattern is not stretched: scale 50 gives 5 repeats.
    if (nowRoadMat) nowRoadMat->SetTextureScale("_MainTex", {1, s * 0.1f});
}

void RoadController::roadDown() {
    manager->UiController->PlayTutorialDispCtr(false);
    if (createRoadGuide) createRoadGuide->SetActive(false);
    isRoadDownAnime = true;
    Engine::Tweens::LocalRotate(nowControlRoadObj->GetTransform(), {90, nowRoadYaw, 0},
                                ROAD_DOWN_TIME)
        .OnComplete([this] {
            // Cleared before the manager is told, so whatever it does next already sees the tilt
            // as finished.
            isRoadDownAnime = false;
            manager->ReceiveRoadDownEnd();
        });
}

// On the last block there is no next one, so the current road's own yaw decides, or plain forward
// without a road.
Engine::Vector3 RoadController::nextBlockDir() const {
    const auto& blocks = manager->Blocks();
    const size_t next = static_cast<size_t>(manager->HereBlockNo() + 1);
    if (next < blocks.size()) return vecDir(blocks[next]->BlockData().BlockVec);
    if (nowControlRoadObj)
        return Engine::Quaternion::Euler(0, nowRoadYaw, 0) * Engine::Vector3::Forward();
    return Engine::Vector3::Forward();
}

// Scale 30 means 3 units, so towards a Right block the end lies about (2.12, 0, 2.12) from the
// base. Without a road the result is the zero vector.
Engine::Vector3 RoadController::ResNowRoadEndPos() const {
    if (!nowControlRoadObj) return {};
    const Engine::Transform& rt = nowControlRoadObj->GetTransform();
    // From the length and the next block's way, not from the current tilt.
    return rt.Position() + nextBlockDir() * (rt.LocalScale().y * 0.1f);
}

RoadSuccessData RoadController::IsRoadDownSuccess() {
    const Engine::Vector3 e = ResNowRoadEndPos();
    const auto& blocks = manager->Blocks();
    // The view has a fixed size, so blocks beyond the first 64 are not judged.
    const int n = std::min(static_cast<int>(blocks.size()), MAX_BLOCK_NUM);
    std::array<LandingBlock, MAX_BLOCK_NUM> view;
    for (int i = 0; i < n; ++i) {
        const BlockController& b = *blocks[static_cast<size_t>(i)];
        view[static_cast<size_t>(i)] = {b.GetTransform().Position(), b.BasePos(), b.BlockData()};
    }
    // Judged on the positions of this moment and kept for RecordSuccessData(). An end 0.25 from a
    // large enough block's centre is a plain landing normally, but a just point in bonus mode,
    // where the radius is 0.275 instead of 0.175.
    recordSuccessData = LandingRules::JudgeLanding(e, view.data(), n, manager->HereBlockNo(),
                                                   manager->IsBonusMode());
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("landing", {{"success", recordSuccessData.IsSuccess},
                                        {"jump", recordSuccessData.JumpBlockCnt},
                                        {"just", recordSuccessData.IsJustpoint}});
    return recordSuccessData;
}

void RoadController::RoadResize(Engine::Vector3 nextBlockPos, float addDis, bool isBefore) {
    if (!nowControlRoadObj) return;
    Engine::Transform& rt = nowControlRoadObj->GetTransform();
    Engine::Vector3 base = rt.Position();
    // Along the ground: the base stands ROAD_PUT_Y above the block it reaches
    // for.
    base.y = nextBlockPos.y;
    const float d = Engine::Vector3::Distance(base, nextBlockPos);
    // The factor 10 undoes the 0.1 used for the end position. At distance 3 with addDis 0.5 the
    // scale becomes 25 when stopping before the point and 35 when going past it.
    const float s = (isBefore ? d - addDis : d + addDis) * 10.0f;
    rt.SetLocalScale({1, s, 1});
    textureTiling(s);
    traceRoad("resize");
}

// Continues from the flat 90 degrees to 180, so the road hangs straight down from its base.
void RoadController::RoadFallDown() {
    if (!nowControlRoadObj) return;
    Engine::Tweens::LocalRotate(nowControlRoadObj->GetTransform(), {180, nowRoadYaw, 0},
                                ROAD_DOWN_TIME);
}

// The guide appears only up to stage 1 and on its blocks 0 to 2. It is created on first need and
// then reused, being hidden whenever a road tips.
void RoadController::roadGuideWork() {
    if (manager->NowStageNo() > 1 || manager->HereBlockNo() > 2) return;
    if (!nowControlRoadObj || !RoadGuideBase) return;
    if (!createRoadGuide) {
        createRoadGuide = &Engine::Instantiate(RoadGuideBase, roadPutTrs);
        createRoadGuide->GetTransform().SetLocalScale({1, 1, 1});
    }
    createRoadGuide->SetActive(true);
    const Engine::Transform& rt = nowControlRoadObj->GetTransform();
    Engine::Transform& gt = createRoadGuide->GetTransform();
    gt.SetPosition(rt.Position() + rt.Forward() * 0.15f);
    gt.SetRotation(rt.Rotation());
    const Engine::Vector3 s = gt.LocalScale();
    gt.SetLocalScale({s.x, 29, s.z});
}

void RoadController::DeleteAllRoad() {
    CreatedRoadObjects.clear();
    for (Engine::GameObject* r : CreatedRoadObjects_pool) {
        // Tweens go first, or a running tilt would keep turning a road that is already back in the
        // pool.
        Engine::Tweens::KillTarget(&r->GetTransform());
        r->SetActive(false);
        // NewRoadPut sets position and rotation but takes the scale as it finds it, so a reused
        // road would otherwise start at its old length.
        r->GetTransform().SetLocalScale({1, 1, 1});
    }
    nowControlRoadObj = nullptr;
    isRoadStretch = false;
    isRoadDownAnime = false;
}

// Frees just the current road, with the same order and reset as DeleteAllRoad; roads laid earlier
// stay on the field.
void RoadController::DeleteNowRoad() {
    if (!nowControlRoadObj) return;
    std::erase(CreatedRoadObjects, nowControlRoadObj);
    Engine::Tweens::KillTarget(&nowControlRoadObj->GetTransform());
    nowControlRoadObj->SetActive(false);
    nowControlRoadObj->GetTransform().SetLocalScale({1, 1, 1});
    nowControlRoadObj = nullptr;
    isRoadStretch = false;
    isRoadDownAnime = false;
}

void RoadController::traceRoad(const char* what) const {
    if (!Engine::Trace::Enabled() || !nowControlRoadObj) return;
    const Engine::Transform& rt = nowControlRoadObj->GetTransform();
    Engine::Trace::Emit("road", {{"what", what},
                                 {"base", vec3Json(rt.Position())},
                                 {"dir", vec3Json(nextBlockDir())},
                                 {"scale", rt.LocalScale().y}});
}

void RoadController::OnDestroy() {
    // The tilt's completion callback captures this, so no tween may run on after the component is
    // gone.
    for (Engine::GameObject* r : CreatedRoadObjects_pool)
        Engine::Tweens::KillTarget(&r->GetTransform());
}

}  // namespace GameScene
