/*
 * Connects the process-wide services to the command line at start, to script verbs during play and
 * to the frame loop. Start opens the store first, then hands the same data folder to analytics and
 * attribution and sets the ad and bot modes. Script handlers change those same two modes later, so
 * the latest setting wins. A stepped run holds analytics work once and then lets it run between
 * frames; Stop ends the hold.
 */
#include "game/app/AppServices.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PersistentStore.h"
#include "game/app/AutoplayBot.h"
#include "game/app/DataDir.h"
#include "game/scene/BootScene.h"
#include "game/scene/GameSceneBuilder.h"
#include "sdk/ad_network/AdMode.h"
#include "sdk/ad_network/LocalAdNetwork.h"
#include "sdk/analytics/LocalAnalytics.h"
#include "sdk/analytics/LocalRemoteConfig.h"
#include "sdk/attribution/LocalAttribution.h"

namespace AppServices {
namespace {
// One bot per runtime.
AutoplayBot& bot() {
    return Engine::Runtime::Current().Get<AutoplayBot>();
}
}  // namespace

void AddScriptVerbs(Engine::ScriptSyntax& syntax) {
    syntax.AddVerb({"ads",
                    Engine::ScriptSyntax::Arg::Choice,
                    {"fill", "nofill", "watch", "close-early", "play-fail"}});
    // These words mirror AutoplayBot::ParseMode. One listed only here would reach the handler and
    // change nothing.
    syntax.AddVerb({"autoplay",
                    Engine::ScriptSyntax::Arg::Choice,
                    {"perfect", "hit", "miss", "random", "off"}});
}

bool Start(const AppOptions& o, std::string& error) {
    return Start(o, DataDir::Prepare(o.dataDir), error);
}

bool Start(const AppOptions& o, const std::filesystem::path& dir, std::string& error) {
    Engine::PersistentStore& store = Engine::PersistentStore::Instance();
    store.Open(dir);
    // Needs the open store. The values are saved at once, so they do not wait for the game's next
    // save.
    for (const auto& [key, value] : o.prefs) store.SetInt(key, value);
    if (!o.prefs.empty()) store.Save();

    // An empty option and an unknown word both end up as Fill, so a mistyped mode does not stop
    // the start.
    AdNetwork::LocalAdNetwork::SetMode(
        AdNetwork::ParseAdMode(o.ads.empty() ? "fill" : o.ads).value_or(AdNetwork::AdMode::Fill));
    Analytics::LocalAnalytics::Current().SetDataDir(dir);
    Attribution::LocalAttribution::SetDataDir(dir);
    bot().SetMode(AutoplayBot::ParseMode(o.autoplay).value_or(AutoplayMode::Off));
    if (!o.remoteConfig.empty())
        Analytics::LocalRemoteConfig::Current().SetSourcePath(o.remoteConfig);
    (void)error;
    return true;
}

// Unlike Start, these handlers have no fallback: a word that does not parse leaves the current
// mode as it is.
std::vector<std::pair<std::string, Engine::ScriptRunner::Handler>> ScriptHandlers() {
    return {{"ads",
             [](const Engine::ScriptCommand& c) {
                 if (auto mode = AdNetwork::ParseAdMode(c.word))
                     AdNetwork::LocalAdNetwork::SetMode(*mode);
             }},
            {"autoplay", [](const Engine::ScriptCommand& c) {
                 if (auto mode = AutoplayBot::ParseMode(c.word)) bot().SetMode(*mode);
             }}};
}

void AttachScript(Engine::ScriptRunner& runner) {
    // The loop keeps the returned vector alive to its end, so each handler can be moved out of it.
    for (auto& [verb, handler] : ScriptHandlers()) runner.SetHandler(verb, std::move(handler));
}

void RegisterScenes() {
    Engine::SceneManager::Register(0, "Boot", BuildBootScene);
    RegisterGameScene();
}

// Runs once the frame is over, so the bot judges the state the frame ended in and its input counts
// for the next one.
void AfterFrame() {
    bot().Step();
}

namespace {
// The local services finish in microseconds; the slack is for a thread held up by a
// loaded machine, which a stepped run would otherwise outpace.
constexpr double SERVICE_WORK_LIMIT_SECONDS = 2.0;
}  // namespace

void HoldServiceWorkBetweenFrames() {
    Analytics::LocalAnalytics::Current().HoldWork(true);
}

void RunServiceWork() {
    // The limit keeps a stuck service from hanging the run: the game goes on and the warning is
    // the only sign.
    if (!Analytics::LocalAnalytics::Current().RunHeldWork(SERVICE_WORK_LIMIT_SECONDS))
        Engine::Log::Warning("Analytics: the service's work did not finish between two frames");
}

bool ServiceWorkQueued() {
    return Analytics::LocalAnalytics::Current().HasWork();
}

void Stop() {
    // Analytics goes down first, then its hold is lifted whether or not a stepped run had set it,
    // and the store closes last.
    Analytics::LocalAnalytics::Current().Shutdown();
    Analytics::LocalAnalytics::Current().HoldWork(false);
    Engine::PersistentStore::Instance().Close();
}

}  // namespace AppServices
