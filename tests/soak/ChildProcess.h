#pragma once
// Runs one program to its end with its output in files, under a wall-clock limit; optionally
// kills it on purpose part-way (a crash as the player would meet it).
#include <filesystem>
#include <string>
#include <vector>

namespace Soak {

struct ChildResult {
    bool started = false;
    int exitCode = -1;      // when it exited by itself
    int signal = 0;         // when a signal ended it
    bool timedOut = false;  // we killed it because it ran past the limit
    bool killedOnPurpose = false;
    double wallSeconds = 0;
};

// `killAfterSeconds` <= 0: let it run. Only the child started here is ever signalled.
ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& stdoutFile,
                     const std::filesystem::path& stderrFile, double timeoutSeconds,
                     double killAfterSeconds);

}  // namespace Soak
