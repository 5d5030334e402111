#pragma once
// Sets the process up from the command line and runs the frame loop on a platform.
#include "engine/platform/Platform.h"
#include "game/app/CommandLine.h"

// Returns the process exit code.
int RunGame(const AppOptions& options, Engine::Platform& platform);
