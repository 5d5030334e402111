#pragma once
// The cat's motions; each name is also the name of its animation state.
namespace GameScene {

enum class NekoMotionType : int { Idle = 0, Walk = 1, Fall = 2, GoalSt = 3 };

constexpr const char* NekoMotionTypeName(NekoMotionType motion) {
    switch (motion) {
        case NekoMotionType::Idle:
            return "Idle";
        case NekoMotionType::Walk:
            return "Walk";
        case NekoMotionType::Fall:
            return "Fall";
        case NekoMotionType::GoalSt:
            return "GoalSt";
    }
    return "";
}

}  // namespace GameScene
