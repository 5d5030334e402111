#pragma once
// Whether a stage stays in shot. The camera keeps x = 0 while the row runs diagonally, so a
// row that drifts sideways leaves the frame. Judged at every camera rest with the game's
// own camera: the cat's block and the next one well inside (a moving block anywhere in its
// travel), the block after them at least partly in view, and the goal with its marker in
// shot at the clear.
#include <vector>

#include "game/play_field/StageCheck.h"

namespace GameScene {

class StageFraming {
  public:
    // Share of the frame's half-width and half-height a block's centre keeps from the edge.
    static constexpr float CENTRE_MARGIN = 0.08f;

    // Adds one style issue per rest that breaks the rule.
    static void Check(const std::vector<StageLayoutBlock>& blocks, std::vector<StageIssue>& issues);

    struct Figures {
        int rests = 0;                      // blocks the cat can stand on
        int restsOutOfShot = 0;             // of them, where the rule breaks
        float tightestCentreMargin = 1.0f;  // share of the half-size; negative = outside
    };
    // The same judgement as figures, for the checker's report.
    static Figures Measure(const std::vector<StageLayoutBlock>& blocks);
};

}  // namespace GameScene
