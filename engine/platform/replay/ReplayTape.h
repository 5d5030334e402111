#pragma once
// A recorded run as the replay reads it back: what came from outside the game's own code,
// each with the frame it came on. The file is JSON Lines, one object a line:
//
//   {"catroad-replay":1,"seed":N,"interactive":B,"screen":[W,H,DPI],"options":{...}}
//   {"f":F,"dt":S}                         frame F begins, S seconds of real time long
//   {"f":F,"done":N}                       N main-thread completions ran at its start
//   {"f":F,"net":"offline","ask":K}        the host answers this from its K-th question on
//   {"f":F,"at":P,"in":"down","x":X,"y":Y}  input queued ("up", "move"; "key" with "key"
//                                          and "down"; "scroll" with "by")
//   {"f":F,"at":P,"tap":NAME}              a script clicked a button by name
//   {"f":F,"at":P,"cmd":VERB,"word":W}     a script command of the app's own
//   {"f":F,"at":P,"overlay":"close"}       a press on the overlay ("click", "back")
//   {"f":F,"at":"pump","screen":[W,H,DPI]}  the screen changed size
//   {"end":F,"asks":K}                     the run ended after F frames and K questions
//
// F on every line but "dt" is the number of frames begun so far. P is "step" (after the
// frame, the script's turn) or "pump" (the back end's events before the next frame).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"

namespace Engine {

struct ReplayScreen {
    int width = 0, height = 0;
    float dpi = 0;
    bool operator==(const ReplayScreen&) const = default;
};

struct ReplayAction {
    enum class Phase { Step, Pump };
    enum class Kind { Down, Up, Move, Key, Scroll, Tap, Command, Overlay, Screen };
    int64_t frame = 0;
    Phase phase = Phase::Step;
    Kind kind = Kind::Down;
    Vector2 position{};    // Down, Up, Move
    float amount = 0;      // Scroll
    Key key = Key::Space;  // Key
    bool down = false;     // Key
    std::string name;      // Tap: the button; Command: the verb; Overlay: close|click|back
    std::string word;      // Command
    ReplayScreen screen;   // Screen
};

struct ReplayNetworkChange {
    int64_t ask = 0;
    NetworkReachability answer = NetworkReachability::ReachableViaLocalArea;
};

struct ReplayTape {
    static constexpr int VERSION = 1;
    // A day of play at 45 frames a second is far below this.
    static constexpr size_t MAX_BYTES = size_t{256} << 20;
    static constexpr size_t MAX_LINE_BYTES = 4096;

    uint64_t seed = 0;
    bool interactive = false;
    ReplayScreen screen;
    nlohmann::json options = nlohmann::json::object();    // the app's own, as it wrote them
    std::vector<float> steps;                             // frame F is steps[F - 1]
    std::vector<std::pair<int64_t, size_t>> completions;  // frame, count; frames ascending
    std::vector<ReplayNetworkChange> network;             // asks ascending
    std::vector<ReplayAction> actions;                    // in the order they happened
    bool ended = false;  // the closing line is there: the run exited as it should
    int64_t asks = 0;    // questions to the host in the whole run (with `ended`)
};

struct ParsedReplay {
    std::optional<ReplayTape> tape;
    std::string error;  // "line N: why" when there is no tape
};
ParsedReplay ParseReplay(std::string_view text);

// Names used in the file.
const char* ReplayNetworkName(NetworkReachability answer);
const char* ReplayKeyName(Key key);

}  // namespace Engine
