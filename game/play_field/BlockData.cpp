/*
 * Maps the block enumerations to string literals, which callers may keep and must not free.
 */
#include "game/play_field/BlockData.h"

namespace GameScene {

const char* SizeTypeName(SizeType t) {
    switch (t) {
        case SizeType::Normal:
            return "Normal";
        case SizeType::Small:
            return "Small";
        case SizeType::VerySmall:
            return "VerySmall";
        case SizeType::LL:
            return "LL";
    }
    // Reached only when the value matches no enumerator, for instance after a cast.
    return "Normal";
}

const char* BlockVecTypeName(BlockVecType t) {
    return t == BlockVecType::Left ? "Left" : "Right";
}

const char* MoveTypeName(MoveType t) {
    return t == MoveType::RightAndLeft ? "RightAndLeft" : "FrontAndBack";
}

}  // namespace GameScene
