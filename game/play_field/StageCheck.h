#pragma once
// Rules a stage file must follow: its text format, the builder's pool limits and the
// geometry of the row of blocks it lays out. The stage reader applies the build rules
// at run time; the stage checker tool applies all of them to every shipped file.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/BlockPutData.h"

namespace GameScene {

struct StageIssue {
    int line = 0;  // 1-based line of the file; 0 = the file as a whole
    std::string message;
    // Style problems that still build (typos that read as a default, blocks out of shot,
    // start-row flags the builder ignores).
    bool lint = false;
};

// Where the builder puts a stage's blocks, computed from the rows alone.
struct StageLayoutBlock {
    Engine::Vector3 pos;  // rest position
    BlockVecType vec = BlockVecType::Right;
    SizeType size = SizeType::Normal;
    float frontBackTravel = 0;  // half travel if it slides along its forward axis
    bool isMove = false;
};

class StageCheck {
  public:
    static constexpr int MAX_ROWS = 30;
    static constexpr float ROAD_MAX_LENGTH = 12.0f;
    static constexpr float ROAD_MIN_LENGTH = 0.1f;
    static constexpr float SIDE_MOVE_WIDTH = 0.8f;
    static constexpr float FRONT_MOVE_RATE = 0.45f;
    static constexpr Engine::Vector3 FIRST_BLOCK_POS{-3.0f, 0.0f, 2.5f};

    // Reads rows by the file rules: lines end with LF, CR LF or CR, a final break adds no
    // row, fields split at commas. A malformed line is reported (when `issues` is given)
    // and left out. Returns whether every line was well formed.
    static bool ParseRows(std::string_view text, std::vector<BlockPutData>& rows,
                          std::vector<StageIssue>* issues = nullptr);
    // What a build needs of parsed rows: numbering, pool limits, geometry (and a style note
    // on start-row flags).
    static void CheckRows(const std::vector<BlockPutData>& rows, std::vector<StageIssue>& issues);
    // Everything: format, build rules and lint. For the checker tool and tests.
    static std::vector<StageIssue> CheckText(std::string_view text);

    // Rest positions and directions as the builder places them (first and last row LL).
    static void Layout(const std::vector<BlockPutData>& rows, std::vector<StageLayoutBlock>& out);
    static Engine::Vector3 Forward(BlockVecType vec);
    // Half travel of a block sliding front and back: 0.45 x the smaller extra gap before
    // and after it; 0 when it lacks a row on either side.
    static float FrontBackTravel(const std::vector<BlockPutData>& rows, int putNo);
    static bool HasErrors(const std::vector<StageIssue>& issues);
};

}  // namespace GameScene
