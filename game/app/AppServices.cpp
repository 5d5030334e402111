#include "game/app/AppServices.h"

#include "engine/core/SceneManager.h"

namespace AppServices {

void AddScriptVerbs(Engine::ScriptSyntax& syntax) {
    syntax.AddVerb({"ads",
                    Engine::ScriptSyntax::Arg::Choice,
                    {"fill", "nofill", "watch", "close-early", "play-fail"}});
    syntax.AddVerb({"autoplay",
                    Engine::ScriptSyntax::Arg::Choice,
                    {"perfect", "hit", "miss", "random", "off"}});
}

bool Start(const AppOptions&, std::string&) {
    return true;
}

void AttachScript(Engine::ScriptRunner&) {}

void RegisterScenes() {
    if (!Engine::SceneManager::IsRegistered(0))
        Engine::SceneManager::Register(0, "Boot", [](Engine::Scene&) {});
    if (!Engine::SceneManager::IsRegistered(1))
        Engine::SceneManager::Register(1, "GameScene", [](Engine::Scene&) {});
}

void AfterFrame() {}
void Stop() {}

}  // namespace AppServices
