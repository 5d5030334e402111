#pragma once
// The road: a plank placed at the edge of the cat's block, grown while the finger is
// down, tipped forward on release and then judged for where its far end came down.
// Roads come from a pool of 30 and stay on the field until the attempt restarts.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/LandingRules.h"
#include "game/play_field/RoadSuccessData.h"

namespace Engine {
class Material;
}

namespace GameScene {

class GameSceneManager;
class BlockController;

class RoadController : public Engine::Component {
  public:
    GameSceneManager* manager = nullptr;
    Engine::Prefab roadPrefab;
    Engine::Transform* roadPutTrs = nullptr;
    // Roads laid in this attempt, in order of placing.
    std::vector<Engine::GameObject*> CreatedRoadObjects;
    std::vector<Engine::GameObject*> CreatedRoadObjects_pool;
    // Growth in scale units per second.
    float stretchPower = 1.0f;
    Engine::Prefab RoadGuideBase;

    static constexpr float ROAD_PUT_Y = 0.35f;
    static constexpr int ROAD_POOL_NUM = 30;
    static constexpr float ROAD_LENGTH_LIMIT = 120.0f;
    static constexpr float JUST_RADIUS_NORMAL = LandingRules::JUST_RADIUS_NORMAL;
    static constexpr float JUST_RADIUS_BONUS = LandingRules::JUST_RADIUS_BONUS;
    static constexpr float ROAD_DOWN_TIME = 0.4f;

    // Tap area.
    void DisplayTapDown();
    void DisplayTapUp();

    // Game flow.
    void NewRoadPut();
    RoadSuccessData IsRoadDownSuccess();
    Engine::Vector3 ResNowRoadEndPos() const;
    void RoadResize(Engine::Vector3 nextBlockPos, float addDis, bool isBefore);
    void DeleteAllRoad();
    void DeleteNowRoad();
    // The cat starts to fall: the laid road swings down into the void.
    void RoadFallDown();

    const RoadSuccessData& RecordSuccessData() const { return recordSuccessData; }

    static constexpr int MAX_BLOCK_NUM = 64;

    // Inspection for tests and tools.
    Engine::GameObject* NowControlRoadObj() const { return nowControlRoadObj; }
    bool IsRoadStretch() const { return isRoadStretch; }
    bool IsRoadDownAnime() const { return isRoadDownAnime; }
    Engine::GameObject* CreateRoadGuide() const { return createRoadGuide; }

    void Update() override;
    void OnDestroy() override;

  private:
    void fillPool();
    void roadDown();
    void roadGuideWork();
    void textureTiling(float s);
    void traceRoad(const char* what) const;
    // The direction a road placed on the cat's block lays towards.
    Engine::Vector3 nextBlockDir() const;

    Engine::GameObject* nowControlRoadObj = nullptr;
    bool isRoadStretch = false;
    bool isRoadDownAnime = false;
    BlockController* putTrgBlock = nullptr;
    RoadSuccessData recordSuccessData;
    Engine::Material* nowRoadMat = nullptr;
    int fCnt = 0;
    int fMax = 3;
    Engine::GameObject* createRoadGuide = nullptr;
    // Yaw of the current road as placed; kept because a flat road's Euler angles are
    // ambiguous about it.
    float nowRoadYaw = 0;
};

}  // namespace GameScene
