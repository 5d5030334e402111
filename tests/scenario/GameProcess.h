#pragma once
// Runs the real catroad binary as a child process, for tests that kill it, break its
// resources or read its trace and error output.
//
//   GameTest::GameRun run = GameTest::RunGame({"--headless", "--seconds", "1"}, dir);
//   EXPECT_EQ(run.exitCode, 0);
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace GameTest {

struct GameRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, 0 when it exited
    bool timedOut = false;
    std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GameProcess {
  public:
    GameProcess() = default;
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }

    // Starts catroad with `args`; its stdout and stderr go to files in `logDir`. `env` holds
    // "NAME=value" entries that are added to (or replace those of) this process's.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& logDir,
               const std::vector<std::string>& env = {}) {
        return StartProgram(CATROAD_EXE, args, logDir, env);
    }

    // The same for any program; a name without '/' is looked up in PATH.
    bool StartProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& logDir,
                      const std::vector<std::string>& env = {}) {
        std::filesystem::create_directories(logDir);
        outFile = logDir / "stdout.txt";
        errFile = logDir / "stderr.txt";
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> vars = env;
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            const std::string_view name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& v : env) replaced = replaced || v.substr(0, v.find('=')) == name;
            if (!replaced) vars.emplace_back(entry);
        }
        std::vector<char*> envp;
        for (auto& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid = -1;
        return rc == 0;
    }

    // True while the child has not ended; reaps it once it has.
    bool Running() {
        if (pid <= 0) return false;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) return true;
        pid = -1;
        return false;
    }

    void Kill() { Signal(SIGKILL); }
    // Stops the child and returns once every thread of it has stopped: kill() only queues the
    // signal, and a thread still running could write after the caller looked at its files.
    bool Pause() {
        if (pid <= 0 || ::kill(pid, SIGSTOP) != 0) return false;
        int status = 0;
        return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    void Signal(int sig) {
        if (pid > 0) ::kill(pid, sig);
    }

    // Waits until it ends; after `timeoutSeconds` it is killed and the run marked so.
    GameRun Wait(double timeoutSeconds = 60) {
        GameRun run;
        if (pid <= 0) return run;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        int status = 0;
        for (;;) {
            pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                run.timedOut = true;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid = -1;
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        run.out = ReadFile(outFile);
        run.err = ReadFile(errFile);
        return run;
    }

  private:
    pid_t pid = -1;
    std::filesystem::path outFile, errFile;
};

// Runs catroad to its end (or `timeoutSeconds`).
inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& logDir,
                       double timeoutSeconds = 60, const std::vector<std::string>& env = {}) {
    GameProcess p;
    if (!p.Start(args, logDir, env)) return {};
    return p.Wait(timeoutSeconds);
}

// The events of a JSON Lines trace; a line that does not parse is kept as {"bad": line}.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        out.push_back(e.is_discarded() ? nlohmann::json{{"bad", line}} : std::move(e));
    }
    return out;
}

inline std::vector<nlohmann::json> EventsOf(const std::vector<nlohmann::json>& trace,
                                            std::string_view ev) {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
        if (e.is_object() && e.value("ev", "") == ev) out.push_back(e);
    return out;
}

// A fresh folder under the temp directory, removed with the object.
class TempDir {
  public:
    explicit TempDir(std::string_view tag) {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               ("catroad-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

  private:
    std::filesystem::path path;
};

}  // namespace GameTest
