#pragma once
// Calls from the play field into the sound layer and the footer dialogs (cat collection,
// settings, tutorial, legal pages). Those controllers join the build separately; until a
// controller's header is part of the build, its calls here do nothing, and a controller
// missing from the scene is skipped the same way.
#include <memory>
#include <string_view>

namespace Engine {
class Scene;
struct Mesh;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

namespace SceneLinks {

enum class Sound { SE, BGM_in, BGM_out };

void PlaySound(const GameSceneManager& m, Sound type, std::string_view name, float volume,
               float fade);
void BgmCtr(const GameSceneManager& m, bool isPlay);
// The stored sound switch: 1 on, 0 off, anything else leaves it.
void ApplySoundSetting(const GameSceneManager& m, int stored);

void CatSelectInit(const GameSceneManager& m);
void CatSelectDialogOpen(const GameSceneManager& m);
void CatSelectDialogClose(const GameSceneManager& m);
void BtCatDialogDispCtr(const GameSceneManager& m, bool isDisp);
// Mesh `nekoId` of the collection's cat meshes; null when there is none.
std::shared_ptr<Engine::Mesh> CatMesh(const GameSceneManager& m, int nekoId);

void SettingsInit(const GameSceneManager& m);
void TutorialFirstPlay(const GameSceneManager& m);
// Shows or hides the legal pages (`privacy` false: the terms page).
void LegalPageActive(const GameSceneManager& m, bool isActive, bool privacy);

// Points the manager at these controllers of `scene`, where they exist.
void Wire(Engine::Scene& scene, GameSceneManager& m);

}  // namespace SceneLinks
}  // namespace GameScene
