/*
 * Runs a program with its output sent to two files and polls it until it ends, killing it at a
 * planned moment or at the timeout. The caller's thread blocks until the child is reaped or
 * waitpid fails. A failed start leaves started unset.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace Soak {

ChildResult RunChild(const std::vector<std::string>& argv, const std::filesystem::path& stdoutFile,
                     const std::filesystem::path& stderrFile, double timeoutSeconds,
                     double killAfterSeconds) {
    ChildResult r;
    // These pointers borrow argv's strings, and the closing null marks the end of the list. argv
    // needs at least one entry, a path, since posix_spawn does not search PATH.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    r.started = true;

    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return r;
        const double t = elapsed();
        // Zero or less turns the planned kill off. If both limits are due in one poll, this one
        // wins. The loop goes on after a kill so that waitpid still collects the child.
        if (killAfterSeconds > 0 && t >= killAfterSeconds && !r.killedOnPurpose) {
            r.killedOnPurpose = true;
            kill(pid, SIGKILL);
        } else if (t >= timeoutSeconds && !r.timedOut) {
            r.timedOut = true;
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    r.wallSeconds = elapsed();
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    // A child ended by SIGKILL sets signal and leaves exitCode at its default.
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

}  // namespace Soak
