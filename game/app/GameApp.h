#pragma once
// Sets the process up from the command line and runs the frame loop on a platform.
#include <memory>

#include "engine/platform/Platform.h"
#include "game/app/CommandLine.h"

namespace Engine {
class ReplayPlatform;
}

// Exit status of a copy that found its data folder held by another running copy.
inline constexpr int ALREADY_RUNNING_EXIT = 3;
// Exit status of a replay that did not go as its record says.
inline constexpr int REPLAY_DIFFERS_EXIT = 4;

// One run of the game in steps, for a host that owns the frame loop (the browser runs
// Frame from its animation frames); RunGame drives the same steps in a plain loop.
class GameRun {
  public:
    // With `replay` (which is also the platform) the run plays a record back.
    GameRun(AppOptions options, Engine::Platform& platform,
            Engine::ReplayPlatform* replay = nullptr);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Sets the process up and loads the boot scene, once: 0 when frames may run, else the
    // exit code.
    int Start();
    // One frame on the platform; false once the run is over (the script quit, time is up).
    bool Frame();
    // Tears down what Start set up and returns the exit code; later calls do nothing.
    int Stop();

  private:
    struct State;
    std::unique_ptr<State> state;
};

// Returns the process exit code.
int RunGame(const AppOptions& options, Engine::Platform& platform,
            Engine::ReplayPlatform* replay = nullptr);
// Plays the record options.replayPath back headless (see --replay).
int ReplayGame(const AppOptions& options);
