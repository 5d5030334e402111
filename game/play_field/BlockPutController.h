#pragma once
// The stage builder: reads a stage's rows, takes blocks of the right size class from its
// pools, turns and places them into a zig-zag row, puts a just-point marker on every block
// and scatters coins between blocks. During play it offers the flow manager bulk
// operations over the built blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/BlockPutData.h"

namespace GameScene {

class GameSceneManager;
class StageCsvReader;
class BlockController;
class JustpointController;
class CoinController;

class BlockPutController : public Engine::Component {
  public:
    static constexpr float JUSTPOINT_Y_POS = 0.3f;
    static constexpr Engine::Vector3 JUSTPOINT_BASE_SCALE{1, 1, 1};
    static constexpr float JUSTPOINT_W_NORMAL = 0.35f;
    static constexpr float JUSTPOINT_W_BONUS = 0.55f;
    static constexpr int COIN_GENERATE_PERCENT = 20;
    static constexpr float COIN_Y_POS = 1.2f;
    static constexpr std::array<int, SIZE_TYPE_NUM> BLOCK_POOL_NUM{30, 30, 30, 2};
    static constexpr int JUSTPOINT_POOL_NUM = 30;
    static constexpr int COIN_POOL_NUM = 20;
    static constexpr std::array<const char*, SIZE_TYPE_NUM> SIZE_TAG{"L", "M", "S", "LL"};

    GameSceneManager* manager = nullptr;
    Engine::Vector3 firstBlockPos{-3.0f, 0.0f, 2.5f};
    Engine::Transform* blockPutTrs = nullptr;
    std::array<Engine::Prefab, SIZE_TYPE_NUM> blockPrefab;
    Engine::Prefab justpointPrefab;
    Engine::Prefab coinPrefab;
    // Used when there is no manager to ask (tools and tests build stages on their own).
    GameScene::StageCsvReader* stageCsvReader = nullptr;
    GameScene::BlockColorController* blockColorController = nullptr;

    std::vector<BlockController*> PutBlocks;
    std::vector<JustpointController*> PutJustpointCtr;
    std::vector<CoinController*> PutCoins;
    std::array<std::vector<BlockController*>, SIZE_TYPE_NUM> PutBlocks_pool;
    std::vector<JustpointController*> PutJustpointCtr_pool;
    std::vector<CoinController*> PutCoins_pool;
    // Gradient texture (resource path) of Right blocks (0) and Left blocks (1).
    std::array<std::string, 2> BlockGradTex{"Block/Texture/BlockGrad_R",
                                            "Block/Texture/BlockGrad_L"};

    // Build the stage of stage id `stageNo`.
    void StageCreate(int32_t stageNo);
    // Build from rows already read (the second half of StageCreate; tools and tests).
    void BuildStage(int32_t stageNo, std::vector<BlockPutData> rows);
    // Every block after the cat's stops where it is.
    void BlockMoveStop();
    // Every block after the cat's restarts its travel.
    void BlockRemove();
    // Every just point from the cat's block on takes the normal or bonus look.
    void ChangeJustpointW();
    void SuccessBlockColorChange(bool isSuccess, const std::vector<BlockController*>& clearBlocks);
    void BlockColorReset();
    // Whether the block after the cat's turns; false on the start and the goal block.
    bool IsBlockVecChange(int32_t blockNo) const;

    // The same operations for a given cat block and mode, as the manager-less forms use.
    void BlockMoveStop(int32_t hereBlockNo);
    void BlockRemove(int32_t hereBlockNo);
    void ChangeJustpointW(int32_t hereBlockNo, bool isBonusMode);
    void SuccessBlockColorChange(int32_t hereBlockNo, bool isSuccess,
                                 const std::vector<BlockController*>& clearBlocks);
    bool IsBlockVecChangeAt(int32_t hereBlockNo) const;

    const std::vector<BlockPutData>& BlockPutDataRows() const { return blockPutData; }
    // Coin objects placed in this build (the same as PutCoins, also for coins without
    // a CoinController).
    const std::vector<Engine::GameObject*>& PutCoinObjects() const { return putCoinObjs; }
    bool PoolsBuilt() const { return poolsBuilt; }

  private:
    void buildPools();
    void resetPools();
    void placeCoins();
    void traceStage(int32_t stageNo) const;
    const BlockColorSet& colorSet(int index) const;
    int32_t hereBlockNo() const;
    bool isBonusMode() const;
    GameScene::StageCsvReader* reader() const;
    GameScene::BlockColorController* colors() const;

    std::vector<BlockPutData> blockPutData;
    bool poolsBuilt = false;
    std::vector<Engine::GameObject*> coinObjs_pool;
    std::vector<Engine::GameObject*> putCoinObjs;
};

}  // namespace GameScene
