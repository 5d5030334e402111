/*
 * Picks how the program runs and hands over to the game. The window probe, bad arguments, help and
 * replay are settled first, in that order, and each ends main before a platform is opened. After
 * that a web or desktop build opens its own platform unless headless was asked for, and the
 * headless one serves as the fallback on the desktop.
 */
#include <cstdio>
#include <cstring>

#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/app/CommandLine.h"
#include "game/app/GameApp.h"

#ifdef CATROAD_HAS_DESKTOP
#include "engine/platform/sdl/DesktopPlatform.h"
#endif
#ifdef CATROAD_HAS_WEB
#include <memory>

#include "engine/platform/web/WebPlatform.h"
#endif

int main(int argc, char** argv) {
    // Probe for scripts: exit 0 when this build has a window.
    if (argc == 2 && std::strcmp(argv[1], "--has-window") == 0) {
#ifdef CATROAD_HAS_DESKTOP
        return 0;
#else
        return 1;
#endif
    }
    CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "catroad: %s\n(see catroad --help)\n", parsed.error.c_str());
        // Exit code 2 marks a bad command line, apart from the 1 of a failed probe or web start.
        return 2;
    }
    const AppOptions& o = parsed.options;
    if (o.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!o.replayPath.empty()) return ReplayGame(o);
#ifdef CATROAD_HAS_WEB
    if (!o.headless) {
        // The browser owns the frame loop: the run outlives main, which returns at once.
        static Engine::WebPlatform web;
        // Static, because the callbacks passed to Run still use it after main has returned.
        static std::unique_ptr<GameRun> run;
        if (!web.Open()) return 1;
        AppOptions webOptions = o;
        if (webOptions.dataDir.empty()) webOptions.dataDir = Engine::WebPlatform::DEFAULT_DATA_DIR;
        // Copied before webOptions is moved into the run, which may leave its string empty.
        std::string dataDir = webOptions.dataDir;
        run = std::make_unique<GameRun>(std::move(webOptions), web);
        web.Run(
            dataDir, [] { return run->Start(); }, [] { return web.PumpEvents() && run->Frame(); },
            [] { run->Stop(); });
        return 0;
    }
#endif
#ifdef CATROAD_HAS_DESKTOP
    if (!o.headless) {
        Engine::DesktopPlatform desktop;
        if (desktop.Open(o.width, o.height, o.fullscreen)) {
            // Has to come before RunGame, which does not return until the run is over.
            for (const auto& [file, at] : o.screenshots) desktop.ScheduleScreenshot(file, at);
            return RunGame(o, desktop);
        }
        std::fprintf(stderr, "catroad: no window could be opened; running headless\n");
    }
#else
    if (!o.headless) std::fprintf(stderr, "catroad: this build has no window; running headless\n");
#endif
    Engine::HeadlessPlatform headless;
    return RunGame(o, headless);
}
