#include "game/app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/core/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/platform/replay/ReplayPlatform.h"
#include "engine/platform/replay/RunRecorder.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/resources/BoundedRead.h"
#include "engine/resources/Resources.h"
#include "game/app/AppServices.h"
#include "game/app/DataDir.h"
#include "game/app/RunRecord.h"
#include "game/app/StartMessages.h"
#include "sdk/ad_network/AdOverlay.h"

namespace {

// Where trace lines go: a file, stdout, or nowhere.
class TraceOutput {
  public:
    bool Open(const std::string& path) {
        if (path.empty()) return true;
        if (path == "-") {
            out = &std::cout;
        } else {
            file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
            if (!*file) return false;
            out = file.get();
        }
        Engine::Trace::SetSink([this](const std::string& line) { *out << line << '\n'; });
        return true;
    }
    ~TraceOutput() {
        Engine::Trace::ClearSink();
        if (out) out->flush();
    }

  private:
    std::unique_ptr<std::ofstream> file;
    std::ostream* out = nullptr;
};

// The script's text, or why it cannot be had: it must be a regular file (or stdin) within
// the size cap, so that a folder, a device or an endless stream is an error, not a hang.
std::optional<std::string> readScript(const std::string& path, std::string& why) {
    std::string text;
    const size_t cap = Engine::ScriptSyntax::MAX_SCRIPT_BYTES;
    const Engine::BoundedReadResult r = path == "-" ? Engine::ReadDescriptor(0, cap, text, why)
                                                    : Engine::ReadRegularFile(path, cap, text, why);
    if (r == Engine::BoundedReadResult::Ok) return text;
    if (r == Engine::BoundedReadResult::Missing) why = "no such file";
    return std::nullopt;
}

// Whether `file` would land in `folder` or below it (links and ".." resolved).
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path f = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path d = std::filesystem::weakly_canonical(folder, ec);
    if (ec || d.empty()) return false;
    for (std::filesystem::path at = f.parent_path(); !at.empty(); at = at.parent_path()) {
        if (at == d) return true;
        if (at == at.root_path()) break;
    }
    return false;
}

Engine::LogLevel levelFromName(const std::string& n) {
    if (n == "info") return Engine::LogLevel::Info;
    if (n == "warning") return Engine::LogLevel::Warning;
    return Engine::LogLevel::Error;
}

}  // namespace

struct GameRun::State {
    State(AppOptions options, Engine::Platform& platform, Engine::ReplayPlatform* replay)
        : o(std::move(options)), platform(platform), replay(replay) {}
    const AppOptions o;
    Engine::Platform& platform;
    Engine::ReplayPlatform* replay;
    int stderrSink = 0, traceSink = 0, logFileSink = 0;
    TraceOutput trace;
    Engine::ScriptSyntax syntax;
    std::optional<Engine::ScriptRunner> script;
    std::unique_ptr<Engine::DataFolderLock> folderLock;
    AdNetwork::AdOverlay adOverlay;  // the shown ad, laid over the game by a window
    std::optional<Engine::RunRecorder> recorder;
    std::optional<Engine::RecordingOverlay> recordingOverlay;
    RunRecord::LogFile logFile;
    // The services' background work runs between frames, so frames play out alike
    // however busy the machine is: headless, and wherever a run is recorded.
    bool serviceWorkBetweenFrames = false;
    double limit = -1;
    bool running = false;  // Start went through and Stop has not run yet
    int exitCode = 0;
};

GameRun::GameRun(AppOptions options, Engine::Platform& platform, Engine::ReplayPlatform* replay)
    : state(std::make_unique<State>(std::move(options), platform, replay)) {}

GameRun::~GameRun() {
    Stop();
    state->platform.SetOverlay(nullptr);
}

int GameRun::Start() {
    State& st = *state;
    const AppOptions& o = st.o;
    Engine::Platform& platform = st.platform;
    platform.SetOverlay(&st.adOverlay);
    // Log: errors always reach stderr; with a trace, every line that passes goes there too.
    st.stderrSink = Engine::Log::AddSink([](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error)
            std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(text.size()), text.data());
    });
    if (!o.logLevel.empty()) Engine::Log::ForceFilter(levelFromName(o.logLevel));

    // The trace is no file of the data folder: opening it would wipe the store or a record.
    const std::filesystem::path dataDirWanted =
        Engine::DataDirectory::Resolve(DataDir::APP_NAME, o.dataDir);
    if (!o.tracePath.empty() && o.tracePath != "-" && isInside(o.tracePath, dataDirWanted)) {
        std::fprintf(stderr, "catroad: --trace: '%s' is inside the data folder %s\n",
                     o.tracePath.c_str(), dataDirWanted.c_str());
        return 2;
    }
    if (!o.recordPath.empty() && isInside(o.recordPath, dataDirWanted)) {
        std::fprintf(stderr, "catroad: --record: '%s' is inside the data folder %s\n",
                     o.recordPath.c_str(), dataDirWanted.c_str());
        return 2;
    }
    if (!st.trace.Open(o.tracePath)) {
        std::fprintf(stderr, "catroad: --trace: cannot write '%s'\n", o.tracePath.c_str());
        return 2;
    }
    st.traceSink = Engine::Log::AddSink([](Engine::LogLevel level, std::string_view text) {
        if (Engine::Trace::Enabled())
            Engine::Trace::Emit("log", {{"level", Engine::LogLevelName(level)}, {"text", text}});
    });

    AppServices::AddScriptVerbs(st.syntax);
    if (!o.scriptPath.empty()) {
        std::string why;
        auto text = readScript(o.scriptPath, why);
        if (!text) {
            std::fprintf(stderr, "catroad: --script: cannot read '%s' (%s)\n", o.scriptPath.c_str(),
                         why.c_str());
            return 2;
        }
        Engine::ParsedScript parsed = Engine::ParseScript(*text, st.syntax);
        if (parsed.error) {
            std::fprintf(stderr, "catroad: script %s: %s\n", o.scriptPath.c_str(),
                         parsed.error->Text().c_str());
            return 2;
        }
        st.script.emplace(std::move(parsed.commands));
    }

    // A player gets a fresh game each launch; a headless run is reproducible.
    uint64_t seed =
        o.seed ? *o.seed
        : platform.Headless()
            ? 1
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Engine::Random::InitState(seed);

    Engine::Resources::SetRoot(o.resources.empty() ? Engine::Resources::FindDefaultRoot(nullptr)
                                                   : std::filesystem::path(o.resources));
    // A replay answers as the recorded host did, whatever this machine's locale.
    if (!o.lang.empty() || st.replay) Engine::Host::SetLanguage(o.lang);
    if (!o.country.empty() || st.replay) Engine::Host::SetCountry(o.country);
    // A headless run must not depend on the machine's network: online unless told otherwise.
    if (o.offline)
        Engine::Host::ForceOnline(false);
    else if (platform.Headless())
        Engine::Host::ForceOnline(true);

    // One copy per data folder: a second one leaves the folder as it found it.
    const std::filesystem::path dataDir = DataDir::Prepare(o.dataDir);
    if (!dataDir.empty()) {
        st.folderLock = platform.MakeDataFolderLock();
        std::string why;
        switch (st.folderLock->Acquire(dataDir, why)) {
            case Engine::DataFolderLock::Answer::Acquired:
                break;
            case Engine::DataFolderLock::Answer::HeldElsewhere: {
#ifdef __EMSCRIPTEN__
                const StartMessage m =
                    StartMessages::OpenInAnotherTab(Engine::Host::SystemLanguage());
#else
                const StartMessage m =
                    StartMessages::AlreadyRunning(Engine::Host::SystemLanguage(), dataDir);
#endif
                std::fprintf(stderr, "catroad: %s\n", m.text.c_str());
                platform.ShowStartFailure(m.title, m.text);
                return ALREADY_RUNNING_EXIT;
            }
            case Engine::DataFolderLock::Answer::Unavailable:
                Engine::Log::WarningF("Data folder lock: {}; another copy is not kept out", why);
                break;
        }
    }

    // A window keeps every run for a bug report; any run may be recorded for a replay.
    const std::string storeText = RunRecord::StoreText(dataDir);
    if (!st.replay) {
        st.recorder.emplace();
        std::string why;
        if (!o.recordPath.empty() && !st.recorder->AddOutput(o.recordPath, why)) {
            std::fprintf(stderr, "catroad: --record: cannot write '%s' (%s)\n",
                         o.recordPath.c_str(), why.c_str());
            return 2;
        }
#ifndef __EMSCRIPTEN__
        if (!platform.Headless() && !dataDir.empty()) {
            RunRecord::KeepPreviousRun(dataDir);
            if (!st.recorder->AddOutput(dataDir / RunRecord::REPLAY_FILE, why))
                Engine::Log::WarningF("Run record: cannot write {}: {}",
                                      (dataDir / RunRecord::REPLAY_FILE).string(), why);
            if (st.logFile.Open(dataDir / RunRecord::LOG_FILE))
                st.logFileSink = Engine::Log::AddSink(
                    [&log = st.logFile](Engine::LogLevel level, std::string_view text) {
                        log.Write(Engine::LogLevelName(level), text);
                    });
        }
#endif
        if (!st.recorder->HasOutput()) st.recorder.reset();
    }
    st.serviceWorkBetweenFrames = platform.Headless() || st.recorder;

    std::string startError;
    if (st.serviceWorkBetweenFrames) {
        AppServices::HoldServiceWorkBetweenFrames();
        platform.SetBetweenFramesWork(AppServices::ServiceWorkQueued);
    }
    if (!AppServices::Start(o, dataDir, startError)) {
        std::fprintf(stderr, "catroad: %s\n", startError.c_str());
        return 2;
    }
    if (st.script) AppServices::AttachScript(*st.script);
    if (st.recorder) {
        st.recordingOverlay.emplace(st.adOverlay, *st.recorder);
        platform.SetOverlay(&*st.recordingOverlay);
        if (st.script)
            st.script->SetObserver(
                [&rec = *st.recorder](const Engine::ScriptCommand& c, bool before) {
                    if (before)
                        rec.Command(c);
                    else
                        rec.CommandDone();
                });
        st.recorder->Start(seed, !platform.Headless(),
                           RunRecord::Options(o, Engine::Host::SystemLanguage(),
                                              Engine::Host::LocaleCountry(), storeText));
    }
    if (st.replay) {
        for (auto& [verb, handler] : AppServices::ScriptHandlers())
            st.replay->SetHandler(verb, std::move(handler));
        st.replay->Attach();
    }

    Engine::Input::Install();
    Engine::Physics::Install();
    AppServices::RegisterScenes();
    Engine::SceneManager::LoadScene(0);

    // Without a script or a time limit a headless run would never end.
    st.limit = st.replay   ? -1.0
               : o.seconds ? *o.seconds
                           : (!st.script && platform.Headless() ? 60.0 : -1.0);
    st.running = true;
    return 0;
}

bool GameRun::Frame() {
    State& st = *state;
    const float delta = st.platform.FrameDelta();
    if (st.recorder) st.recorder->FrameStep(delta);
    Engine::GameLoop::Frame(delta);
    // The bot's input is not recorded: a replay runs the bot again, on the same seed.
    if (st.recorder) st.recorder->PauseInput(true);
    AppServices::AfterFrame();
    if (st.recorder) st.recorder->PauseInput(false);
    st.platform.Present();
    double now = Engine::Time::RealtimeSinceStartup();
    if (st.script) st.script->Step(now);
    if (st.replay) st.replay->AfterStep();
    // After the script, so that "net offline" at 0 s comes before the first fetch.
    if (st.serviceWorkBetweenFrames) AppServices::RunServiceWork();
    if (st.recorder) st.recorder->EndFrame();
    if (st.replay) return !st.replay->Finished();
    if (st.script) {
        if (st.script->QuitRequested()) return false;
        if (st.script->Finished() && !st.o.seconds && st.platform.Headless()) return false;
    }
    if (st.limit > 0 && now + 1e-9 >= st.limit) return false;
    return true;
}

int GameRun::Stop() {
    State& st = *state;
    if (!st.running) return st.exitCode;
    st.running = false;
    AppServices::Stop();
    // At the same point of the run: the record's closing line, the replay's last checks.
    if (st.recorder) st.recorder->Finish();
    if (st.replay && !st.replay->Verify()) {
        std::fprintf(stderr, "catroad: --replay: the run differs from its record: %s\n",
                     st.replay->Error().c_str());
        st.exitCode = REPLAY_DIFFERS_EXIT;
    }
    if (st.folderLock) st.folderLock->Release();
    Engine::SceneManager::UnloadAll();
    Engine::MainThread::Clear();
    Engine::Log::RemoveSink(st.traceSink);
    Engine::Log::RemoveSink(st.stderrSink);
    if (st.logFileSink) Engine::Log::RemoveSink(st.logFileSink);
    st.platform.SetOverlay(nullptr);
    return st.exitCode;
}

int RunGame(const AppOptions& o, Engine::Platform& platform, Engine::ReplayPlatform* replay) {
    GameRun run(o, platform, replay);
    if (int code = run.Start()) return code;
    while (platform.PumpEvents() && run.Frame()) {
    }
    return run.Stop();
}
