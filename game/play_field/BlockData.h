#pragma once
// The record of one placed block and the enumerations that describe it.
#include <array>
#include <cstddef>
#include <cstdint>

namespace GameScene {

enum class SizeType : int32_t { Normal = 0, Small = 1, VerySmall = 2, LL = 3 };
enum class BlockVecType : int32_t { Right = 0, Left = 1 };
enum class MoveType : int32_t { FrontAndBack = 0, RightAndLeft = 1 };

constexpr int SIZE_TYPE_NUM = 4;

// Names as the trace and the stage checker write them.
const char* SizeTypeName(SizeType t);
const char* BlockVecTypeName(BlockVecType t);
const char* MoveTypeName(MoveType t);

struct BlockData {
    SizeType BlockSize = SizeType::Normal;
    BlockVecType BlockVec = BlockVecType::Right;
    bool IsMove = false;
    MoveType MoveVec = MoveType::FrontAndBack;
    int32_t PutNo = 0;
    // Extent along the row per size class; spacing of blocks and, halved, the landing radius.
    std::array<float, SIZE_TYPE_NUM> BlockDis{1.9f, 1.2f, 0.8f, 3.8f};
    float BaseAngle = 45.0f;

    float Dis() const { return BlockDis[static_cast<size_t>(BlockSize)]; }
};

}  // namespace GameScene
