/*
 * Builds a stage from pooled objects, then serves bulk changes to its blocks while it is played.
 * StageCreate fetches rows and hands them to BuildStage, which creates the pools on first use,
 * switches off the previous stage, chains each block onto the one before, and finally adds
 * colours, markers, coins and a trace entry. The blocks hold a pointer to blockPutData, so that
 * vector must stay in place for as long as they are used. The bulk methods treat the cat's block
 * number as an index into PutBlocks and PutJustpointCtr; their shorter overloads take that number
 * from the manager.
 */
#include "game/play_field/BlockPutController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/JustpointController.h"
#include "game/play_field/StageCheck.h"
#include "game/play_field/StageCsvReader.h"

namespace GameScene {
namespace {

// colorSet returns a reference, so its fallback needs storage that outlives the call.
const BlockColorSet NO_COLOR{};

BlockVecType reversed(BlockVecType v) {
    return v == BlockVecType::Right ? BlockVecType::Left : BlockVecType::Right;
}

}  // namespace

// Without a manager the cat counts as standing on the start block.
int32_t BlockPutController::hereBlockNo() const {
    return manager ? manager->HereBlockNo() : 0;
}

bool BlockPutController::isBonusMode() const {
    return manager ? manager->IsBonusMode() : false;
}

// The manager's reader wins; this component's own one serves when there is no manager or the
// manager has none. The result can still be null, so callers test it.
StageCsvReader* BlockPutController::reader() const {
    if (manager && manager->StageCsvReader) return manager->StageCsvReader;
    return stageCsvReader;
}

BlockColorController* BlockPutController::colors() const {
    if (manager && manager->BlockColorController) return manager->BlockColorController;
    return blockColorController;
}

// The index is not checked here. Callers use 0 for the normal look, 1 for the blocks ahead after a
// success and 2 for cleared blocks.
const BlockColorSet& BlockPutController::colorSet(int index) const {
    BlockColorController* c = colors();
    return c ? c->BlockColorPatterns()[static_cast<size_t>(index)] : NO_COLOR;
}

// Runs once, guarded by poolsBuilt in BuildStage. The three ordinary size classes get 30 blocks
// each because a middle row takes the slot of its own row number, so every class needs a slot for
// each possible row; LL gets 2, for the two ends. A missing prefab leaves its pool empty.
void BlockPutController::buildPools() {
    poolsBuilt = true;
    for (int k = 0; k < SIZE_TYPE_NUM; ++k) {
        auto& pool = PutBlocks_pool[static_cast<size_t>(k)];
        pool.reserve(static_cast<size_t>(BLOCK_POOL_NUM[static_cast<size_t>(k)]));
        for (int i = 0; i < BLOCK_POOL_NUM[static_cast<size_t>(k)]; ++i) {
            if (!blockPrefab[static_cast<size_t>(k)]) break;
            Engine::GameObject& obj =
                Engine::Instantiate(blockPrefab[static_cast<size_t>(k)], blockPutTrs);
            obj.SetName(std::string("Block_") + SIZE_TAG[static_cast<size_t>(k)] + "_" +
                        std::to_string(i));
            obj.SetActive(false);
            pool.push_back(obj.GetComponent<BlockController>());
        }
    }
    PutJustpointCtr_pool.reserve(JUSTPOINT_POOL_NUM);
    for (int i = 0; i < JUSTPOINT_POOL_NUM && justpointPrefab; ++i) {
        Engine::GameObject& obj = Engine::Instantiate(justpointPrefab, blockPutTrs);
        obj.SetName("JustPoint_" + std::to_string(i));
        obj.SetActive(false);
        PutJustpointCtr_pool.push_back(obj.GetComponent<JustpointController>());
    }
    PutCoins_pool.reserve(COIN_POOL_NUM);
    coinObjs_pool.reserve(COIN_POOL_NUM);
    for (int i = 0; i < COIN_POOL_NUM && coinPrefab; ++i) {
        Engine::GameObject& obj = Engine::Instantiate(coinPrefab, blockPutTrs);
        obj.SetName("Coin_" + std::to_string(i));
        obj.SetActive(false);
        CoinController* coin = obj.GetComponent<CoinController>();
        if (coin) coin->Setup(manager);
        // Both coin vectors grow together, a null controller included, so one index names the same
        // coin in each.
        PutCoins_pool.push_back(coin);
        coinObjs_pool.push_back(&obj);
    }
    // The largest stage fits without growing these later.
    PutBlocks.reserve(JUSTPOINT_POOL_NUM);
    PutJustpointCtr.reserve(JUSTPOINT_POOL_NUM);
    PutCoins.reserve(COIN_POOL_NUM);
    putCoinObjs.reserve(COIN_POOL_NUM);
    blockPutData.reserve(JUSTPOINT_POOL_NUM);
}

void BlockPutController::resetPools() {
    for (auto& pool : PutBlocks_pool)
        for (BlockController* b : pool) {
            if (!b) continue;
            // End the slide before the object is switched off, so that no leg carries on into the
            // next stage.
            b->KillBlockMove(false);
            b->GetGameObject().SetActive(false);
        }
    for (JustpointController* j : PutJustpointCtr_pool)
        if (j) j->GetGameObject().SetActive(false);
    for (Engine::GameObject* c : coinObjs_pool) c->SetActive(false);
}

void BlockPutController::StageCreate(int32_t stageNo) {
    std::vector<BlockPutData> rows;
    // Without a reader the rows stay empty, and BuildStage falls back to the built-in layout.
    if (StageCsvReader* r = reader()) rows = r->ResBlockPutData(stageNo);
    BuildStage(stageNo, std::move(rows));
}

void BlockPutController::BuildStage(int32_t stageNo, std::vector<BlockPutData> rows) {
    if (!poolsBuilt) buildPools();
    resetPools();

    // The blocks keep a reference to this member, so it is refilled, never replaced.
    blockPutData.assign(rows.begin(), rows.end());
    // A stage needs at least two rows, since the first and the last each become an LL block.
    if (blockPutData.size() < 2) {
        // Only a build without a reader gets here; the reader always returns a stage.
        Engine::Log::ErrorF("stage {}: no rows to build", stageNo);
        blockPutData.clear();
        StageCheck::ParseRows(StageCsvReader::BUILT_IN_LAYOUT, blockPutData);
    }
    if (blockPutData.size() > static_cast<size_t>(JUSTPOINT_POOL_NUM)) {
        Engine::Log::ErrorF("stage {}: {} rows, the pools hold {}", stageNo, blockPutData.size(),
                            JUSTPOINT_POOL_NUM);
        // Rows past the limit are dropped from the end, so the last one kept becomes the goal: of
        // 34 rows, 0 to 29 remain and row 29 turns into an LL block.
        blockPutData.resize(static_cast<size_t>(JUSTPOINT_POOL_NUM));
    }

    PutBlocks.clear();
    const size_t n = blockPutData.size();
    int llTaken = 0;
    for (size_t r = 0; r < n; ++r) {
        BlockPutData& row = blockPutData[r];
        BlockController* block = nullptr;
        if (r == 0 || r + 1 == n) {
            // Written back into the stored row too, so BlockPutDataRows reports LL for both ends
            // whatever the input said.
            row.BlockSize = SizeType::LL;
            auto& pool = PutBlocks_pool[static_cast<size_t>(SizeType::LL)];
            if (llTaken < static_cast<int>(pool.size())) block = pool[static_cast<size_t>(llTaken)];
            ++llTaken;
        } else {
            auto& pool = PutBlocks_pool[static_cast<size_t>(row.BlockSize)];
            // Indexing by row number means two middle rows can't receive the same block. A Small
            // block in row 4 takes slot 4 of the Small pool, even if slots 0 to 3 are idle.
            if (r < pool.size()) block = pool[r];
        }
        if (!block) {
            Engine::Log::ErrorF("stage {}: no pooled {} block for row {}", stageNo,
                                SizeTypeName(row.BlockSize), r);
            // Each block is placed from the one before, so the row ends here; the later steps work
            // on the blocks placed so far.
            break;
        }
        block->GetGameObject().SetActive(true);

        BlockData data;
        data.BlockSize = row.BlockSize;
        data.PutNo = row.BlockNo;
        if (PutBlocks.empty()) {
            // The start block faces Right and never moves, whatever its row asks for.
            data.BlockVec = BlockVecType::Right;
            block->Init(data, blockPutData);
            block->BlockSetPos(firstBlockPos);
        } else {
            const BlockController& prev = *PutBlocks.back();
            // A root change is relative: it flips the direction of the previous block, and without
            // one that direction carries on.
            data.BlockVec =
                row.IsRootChange ? reversed(prev.BlockData().BlockVec) : prev.BlockData().BlockVec;
            data.IsMove = row.IsMove;
            // Init must precede the placement below, as Forward reads the yaw it has just set.
            block->Init(data, blockPutData);
            // The spacing uses the new block's own extent plus its level: a Normal block with
            // level 2 lies 1.9 + 2 = 3.9 from the previous one.
            float step = data.Dis() + static_cast<float>(row.DistanceLv);
            // Measured from the previous rest position, because a moving block's transform has
            // already been shifted to the start of its travel.
            block->BlockSetPos(prev.BasePos() + block->Forward() * step);
        }
        PutBlocks.push_back(block);
    }

    for (BlockController* b : PutBlocks) {
        b->ColorChange(colorSet(0));
        b->GradMatRenew(BlockGradTex[b->BlockData().BlockVec == BlockVecType::Right ? 0 : 1]);
    }

    PutJustpointCtr.clear();
    for (size_t i = 0; i < PutBlocks.size() && i < PutJustpointCtr_pool.size(); ++i) {
        JustpointController* jp = PutJustpointCtr_pool[i];
        // The bulk methods look markers up by block number, which holds only while every block
        // before has its marker in the list.
        if (!jp) continue;
        jp->GetGameObject().SetActive(true);
        jp->Init(*PutBlocks[i]);
        jp->ChangeW(JUSTPOINT_BASE_SCALE, isBonusMode());
        jp->MarkerColorRenew(0);
        PutJustpointCtr.push_back(jp);
    }

    placeCoins();
    traceStage(stageNo);
}

// Draws once for each gap between blocks i and i + 1, starting at i = 2. With 6 blocks the gaps
// 2-3, 3-4 and 4-5 can hold a coin; with fewer than 4 blocks there are none. The count is signed
// so that n - 2 may go below zero.
void BlockPutController::placeCoins() {
    PutCoins.clear();
    putCoinObjs.clear();
    const int n = static_cast<int>(PutBlocks.size());
    size_t next = 0;
    bool warned = false;
    // The gaps after the start block and after block 1 stay empty.
    for (int i = 2; i <= n - 2; ++i) {
        if (Engine::Random::Range(0, 100) >= COIN_GENERATE_PERCENT) continue;
        if (next >= coinObjs_pool.size()) {
            if (!warned) Engine::Log::Warning("コインObjectがありません");
            warned = true;
            // The loop goes on without placing anything, so the number of random draws doesn't
            // depend on the pool size.
            continue;
        }
        Engine::GameObject& coin = *coinObjs_pool[next];
        Engine::Transform& a = PutBlocks[static_cast<size_t>(i)]->GetTransform();
        Engine::Transform& b = PutBlocks[static_cast<size_t>(i) + 1]->GetTransform();
        // Uses the current transforms rather than the rest positions, so a sliding neighbour
        // counts from where it stands during the build.
        Engine::Vector3 mid = (a.Position() + b.Position()) * 0.5f;
        mid.y = COIN_Y_POS;
        coin.GetTransform().SetPosition(mid);
        coin.GetTransform().SetRotation(b.Rotation());
        coin.SetActive(true);
        putCoinObjs.push_back(&coin);
        if (PutCoins_pool[next]) PutCoins.push_back(PutCoins_pool[next]);
        ++next;
    }
}

void BlockPutController::traceStage(int32_t stageNo) const {
    // Leave before the JSON is assembled, so a disabled trace costs nothing more.
    if (!Engine::Trace::Enabled()) return;
    nlohmann::json blocks = nlohmann::json::array();
    for (const BlockController* b : PutBlocks) {
        const BlockData& d = b->BlockData();
        // The rest position keeps the entry independent of how far a moving block has travelled.
        Engine::Vector3 p = b->BasePos();
        blocks.push_back({{"no", d.PutNo},
                          {"size", SizeTypeName(d.BlockSize)},
                          {"vec", BlockVecTypeName(d.BlockVec)},
                          {"move", d.IsMove},
                          {"moveVec", MoveTypeName(d.MoveVec)},
                          {"pos", {p.x, p.y, p.z}}});
    }
    Engine::Trace::Emit(
        "stage", {{"no", manager ? manager->NowStageNo() : 0},
                  // The layout actually built: a broken file is replaced.
                  {"id", reader() && reader()->LastReadId() > 0 ? reader()->LastReadId() : stageNo},
                  {"blocks", std::move(blocks)}});
}

void BlockPutController::BlockMoveStop() {
    BlockMoveStop(hereBlockNo());
}

void BlockPutController::BlockMoveStop(int32_t here) {
    // The clamp comes before the cast: a negative number turned into size_t would be huge and the
    // loop would touch nothing. With here = -1 the loop starts at block 0, with here = 3 at block
    // 4.
    for (size_t i = static_cast<size_t>(std::max(here + 1, 0)); i < PutBlocks.size(); ++i)
        PutBlocks[i]->KillBlockMove(false);
}

void BlockPutController::BlockRemove() {
    BlockRemove(hereBlockNo());
}

void BlockPutController::BlockRemove(int32_t here) {
    // Same range as BlockMoveStop; blocks that don't move ignore the call.
    for (size_t i = static_cast<size_t>(std::max(here + 1, 0)); i < PutBlocks.size(); ++i)
        PutBlocks[i]->Remove();
}

void BlockPutController::ChangeJustpointW() {
    ChangeJustpointW(hereBlockNo(), isBonusMode());
}

void BlockPutController::ChangeJustpointW(int32_t here, bool bonus) {
    // Starts at the cat's own block, one earlier than the movement calls.
    for (size_t i = static_cast<size_t>(std::max(here, 0)); i < PutJustpointCtr.size(); ++i)
        PutJustpointCtr[i]->ChangeW(JUSTPOINT_BASE_SCALE, bonus);
}

void BlockPutController::SuccessBlockColorChange(bool isSuccess,
                                                 const std::vector<BlockController*>& clearBlocks) {
    SuccessBlockColorChange(hereBlockNo(), isSuccess, clearBlocks);
}

// Colours in two passes whose order matters: everything from the cat's block on is painted first,
// then the cleared blocks, so a block in both groups ends up with the cleared look. On failure the
// first pass applies the normal set and the second is skipped, but the blocks passed in still get
// the sink calls.
void BlockPutController::SuccessBlockColorChange(int32_t here, bool isSuccess,
                                                 const std::vector<BlockController*>& clearBlocks) {
    size_t from = static_cast<size_t>(std::max(here, 0));
    const BlockColorSet& ahead = colorSet(isSuccess ? 1 : 0);
    for (size_t i = from; i < PutBlocks.size(); ++i) PutBlocks[i]->ColorChange(ahead);
    if (isSuccess) {
        const BlockColorSet& cleared = colorSet(2);
        for (BlockController* b : clearBlocks) {
            b->ColorChange(cleared);
            size_t no = static_cast<size_t>(b->BlockData().PutNo);
            // PutNo serves as the marker index; a negative one becomes huge in the cast and fails
            // this test as well.
            if (no < PutJustpointCtr.size()) PutJustpointCtr[no]->MarkerColorRenew(cleared.Mark);
        }
    }
    for (BlockController* b : clearBlocks) {
        b->BlockTapSink();
        size_t no = static_cast<size_t>(b->BlockData().PutNo);
        if (no < PutJustpointCtr.size()) PutJustpointCtr[no]->SyncBlockSinkDown();
    }
}

void BlockPutController::BlockColorReset() {
    const BlockColorSet& normal = colorSet(0);
    // Covers the whole row, including the blocks behind the cat that a success has recoloured.
    for (BlockController* b : PutBlocks) b->ColorChange(normal);
    for (JustpointController* j : PutJustpointCtr) j->MarkerColorRenew(normal.Mark);
}

bool BlockPutController::IsBlockVecChange(int32_t /*blockNo*/) const {
    return IsBlockVecChangeAt(hereBlockNo());
}

bool BlockPutController::IsBlockVecChangeAt(int32_t here) const {
    int32_t n = static_cast<int32_t>(PutBlocks.size());
    // The start block, the goal and anything outside the row answer false, which also keeps here +
    // 1 inside PutBlocks. With 6 blocks only 1 to 4 get compared.
    if (here <= 0 || here >= n - 1) return false;
    return PutBlocks[static_cast<size_t>(here) + 1]->BlockData().BlockVec !=
           PutBlocks[static_cast<size_t>(here)]->BlockData().BlockVec;
}

}  // namespace GameScene
