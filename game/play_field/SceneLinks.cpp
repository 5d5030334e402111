/*
 * Forwards play-field requests to the sound, cat collection, settings, tutorial and legal
 * controllers, each through a pointer held by GameSceneManager. Which controllers take part is
 * settled at compile time by the header probes below, and again at run time by a null test before
 * each use. Wire fills those pointers from a scene; while a pointer is null, calls through it do
 * nothing.
 */
#include "game/play_field/SceneLinks.h"

#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "game/play_field/GameSceneManager.h"

#if __has_include("game/app/SoundController.h")
#include "game/app/SoundController.h"
// Set only when the header was found, and tested around each use of the controller's type, so the
// file still compiles without it. The other four macros work the same way.
#define CATROAD_LINK_SOUND 1
#endif
#if __has_include("game/screens/CatSelectController.h")
#include "game/screens/CatSelectController.h"
#define CATROAD_LINK_CATSELECT 1
#endif
#if __has_include("game/screens/SettingsController.h")
#include "game/screens/SettingsController.h"
#define CATROAD_LINK_SETTINGS 1
#endif
#if __has_include("game/screens/TutorialController.h")
#include "game/screens/TutorialController.h"
#define CATROAD_LINK_TUTORIAL 1
#endif
#if __has_include("game/screens/LegalController.h")
#include "game/screens/LegalController.h"
#define CATROAD_LINK_LEGAL 1
#endif

namespace GameScene::SceneLinks {
namespace {

// Returns the first match in the order of scene.Roots(), so with two such components the earlier
// root wins; null when no root has one. With none of the headers found nothing calls it, hence
// maybe_unused.
template <typename T>
[[maybe_unused]] T* findInScene(const Engine::Scene& scene) {
    for (Engine::Transform* root : scene.Roots())
        if (T* t = root->GetGameObject().GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

}  // namespace

void PlaySound([[maybe_unused]] const GameSceneManager& m, [[maybe_unused]] Sound type,
               [[maybe_unused]] std::string_view name, [[maybe_unused]] float volume,
               [[maybe_unused]] float fade) {
#ifdef CATROAD_LINK_SOUND
    if (!m.SoundController) return;
    using T = SoundController::SoundType;
    // Sound mirrors SoundType so that callers need not see the controller's header. BGM_out is the
    // fallback here, so a new Sound value needs its own branch.
    const T t = type == Sound::SE ? T::SE : type == Sound::BGM_in ? T::BGM_in : T::BGM_out;
    m.SoundController->PlaySound(t, name, volume, fade);
#endif
}

void BgmCtr([[maybe_unused]] const GameSceneManager& m, [[maybe_unused]] bool isPlay) {
#ifdef CATROAD_LINK_SOUND
    if (m.SoundController) m.SoundController->BgmCtr(isPlay);
#endif
}

void ApplySoundSetting([[maybe_unused]] const GameSceneManager& m, [[maybe_unused]] int stored) {
#ifdef CATROAD_LINK_SOUND
    if (!m.SoundController) return;
    if (stored == 1) m.SoundController->isSoundPlay = true;
    if (stored == 0) m.SoundController->isSoundPlay = false;
#endif
}

void CatSelectInit([[maybe_unused]] const GameSceneManager& m) {
#ifdef CATROAD_LINK_CATSELECT
    if (m.CatSelectController) m.CatSelectController->Init();
#endif
}

void CatSelectDialogOpen([[maybe_unused]] const GameSceneManager& m) {
#ifdef CATROAD_LINK_CATSELECT
    if (m.CatSelectController) m.CatSelectController->DialogOpen();
#endif
}

void CatSelectDialogClose([[maybe_unused]] const GameSceneManager& m) {
#ifdef CATROAD_LINK_CATSELECT
    if (m.CatSelectController) m.CatSelectController->DialogClose();
#endif
}

void BtCatDialogDispCtr([[maybe_unused]] const GameSceneManager& m, [[maybe_unused]] bool isDisp) {
#ifdef CATROAD_LINK_CATSELECT
    if (m.CatSelectController) m.CatSelectController->BtCatDialogDispCtr(isDisp);
#endif
}

std::shared_ptr<Engine::Mesh> CatMesh([[maybe_unused]] const GameSceneManager& m,
                                      [[maybe_unused]] int nekoId) {
#ifdef CATROAD_LINK_CATSELECT
    // A negative id is turned away before the casts to size_t, which would make it a huge index.
    if (!m.CatSelectController || nekoId < 0) return nullptr;
    const auto& meshes = m.CatSelectController->CatMesh;
    if (static_cast<size_t>(nekoId) < meshes.size()) return meshes[static_cast<size_t>(nekoId)];
#endif
    // Reached for an id past the end of the list, and for every id when the controller's header
    // was not found.
    return nullptr;
}

void SettingsInit([[maybe_unused]] const GameSceneManager& m) {
#ifdef CATROAD_LINK_SETTINGS
    if (m.SettingsController) m.SettingsController->Init();
#endif
}

void TutorialFirstPlay([[maybe_unused]] const GameSceneManager& m) {
#ifdef CATROAD_LINK_TUTORIAL
    if (m.TutorialController) m.TutorialController->FirstPlay();
#endif
}

void LegalPageActive([[maybe_unused]] const GameSceneManager& m, [[maybe_unused]] bool isActive,
                     [[maybe_unused]] bool privacy) {
#ifdef CATROAD_LINK_LEGAL
    if (!m.LegalController) return;
    using P = LegalController::PageType;
    // The page type is passed on when hiding as well, so privacy counts even if isActive is false.
    m.LegalController->PageActive(isActive, privacy ? P::PrivacyPolicy : P::Terms);
#endif
}

// Each compiled-in pointer is overwritten even when the search finds nothing, so wiring a second
// scene clears controllers that it lacks.
void Wire([[maybe_unused]] Engine::Scene& scene, [[maybe_unused]] GameSceneManager& m) {
#ifdef CATROAD_LINK_SOUND
    m.SoundController = findInScene<SoundController>(scene);
#endif
#ifdef CATROAD_LINK_CATSELECT
    m.CatSelectController = findInScene<CatSelectController>(scene);
#endif
#ifdef CATROAD_LINK_SETTINGS
    m.SettingsController = findInScene<SettingsController>(scene);
#endif
#ifdef CATROAD_LINK_TUTORIAL
    m.TutorialController = findInScene<TutorialController>(scene);
#endif
#ifdef CATROAD_LINK_LEGAL
    m.LegalController = findInScene<LegalController>(scene);
#endif
}

}  // namespace GameScene::SceneLinks
