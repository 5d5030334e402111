#pragma once
// The process-wide pieces around the scenes: the store, the SDK stand-ins, the bot,
// and the script verbs that drive them.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/headless/Script.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "game/app/CommandLine.h"

namespace AppServices {

void AddScriptVerbs(Engine::ScriptSyntax& syntax);
// Opens the data folder and the store, applies --pref, configures the SDK stand-ins.
bool Start(const AppOptions& options, std::string& error);
// The same with a data folder already prepared (and locked) by the caller.
bool Start(const AppOptions& options, const std::filesystem::path& dataDir, std::string& error);
void AttachScript(Engine::ScriptRunner& runner);
// The handlers of the verbs AddScriptVerbs adds, for whatever plays them (a script, a replay).
std::vector<std::pair<std::string, Engine::ScriptRunner::Handler>> ScriptHandlers();
void RegisterScenes();
void AfterFrame();
// A stepped (headless) run: the stand-ins' background work is held while a frame runs and
// done between frames, so a run plays out frame for frame alike however busy the machine.
void HoldServiceWorkBetweenFrames();
void RunServiceWork();
// Whether held service work waits for the next RunServiceWork.
bool ServiceWorkQueued();
void Stop();

}  // namespace AppServices
