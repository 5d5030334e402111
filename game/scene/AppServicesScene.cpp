/*
 * Creates the sound and vibration objects of a scene and links them with the game manager in both
 * directions: each controller gets the manager's address, and the manager gets the address of each
 * controller. The sound manager object needs no wiring here. Development builds also put a small
 * FPS text on the canvas.
 */
#include "game/scene/AppServicesScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/app/SoundController.h"
#include "game/app/SoundManager.h"
#include "game/app/VibController.h"
#include "game/play_field/GameSceneManager.h"
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/DebugFpsController.h"
#endif

namespace GameScene {

namespace {
#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
void buildFpsMeter(Engine::Scene& scene, Engine::GameObject& canvas) {
    Engine::GameObject& obj = scene.CreateObject("TextDebugFps", &canvas.GetTransform());
    obj.SetLayer(Engine::Layers::UI);
    auto& rect = obj.AddComponent<Engine::RectTransform>();
    // Top-left corner, clear of the HUD's centre line.
    rect.SetAnchors({0, 1}, {0, 1});
    // With pivot and anchors both at the top-left corner, the position below is the gap from that
    // corner: 20 to the right and 20 down, as y points up.
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({20, -20});
    rect.SetSizeDelta({320, 56});
    auto& text = obj.AddComponent<Engine::Text>();
    text.fontSize = 32;
    text.alignment = Engine::TextAnchor::UpperLeft;
    text.wrap = false;
    // Keeps the text from catching touches meant for the UI beneath it.
    text.SetRaycastTarget(false);
    text.outlineColor = Engine::Color::Black();
    obj.AddComponent<DebugFpsController>().TextDebugFps = &text;
}
#endif
}  // namespace

void BuildAppServices(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject* canvas) {
    scene.CreateObject("SoundManager").AddComponent<::SoundManager>();

    auto& sound = scene.CreateObject("SoundController").AddComponent<GameScene::SoundController>();
    // This stores the address of the caller's object, so the manager has to stay alive for as long
    // as the controller uses it.
    sound.manager = &manager;
    manager.SoundController = &sound;

    auto& vib = scene.CreateObject("VibController").AddComponent<GameScene::VibController>();
    vib.manager = &manager;
    manager.VibController = &vib;

#if defined(CATROAD_DEV_BUILD) && CATROAD_DEV_BUILD
    if (canvas) buildFpsMeter(scene, *canvas);
#else
    (void)canvas;
#endif
}

}  // namespace GameScene
