#pragma once
// Sets the process up from the command line and runs the frame loop on a platform.
#include <memory>

#include "engine/platform/Platform.h"
#include "game/app/CommandLine.h"

// Exit status of a copy that found its data folder held by another running copy.
inline constexpr int ALREADY_RUNNING_EXIT = 3;

// One run of the game in steps, for a host that owns the frame loop (the browser runs
// Frame from its animation frames); RunGame drives the same steps in a plain loop.
class GameRun {
  public:
    GameRun(AppOptions options, Engine::Platform& platform);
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
int RunGame(const AppOptions& options, Engine::Platform& platform);
