/*
 * Builds the whole game scene in code: cameras, light, controllers, canvas and tap area, then the
 * stage, effects, services and screens. BuildGameScene creates each controller, gives it a pointer
 * back to the GameSceneManager and stores its address in the manager, so the manager is the hub
 * through which the parts reach each other. Order matters, because later steps read references set
 * by earlier ones and because the order of canvas children decides what lies on top.
 * RegisterGameScene hands the builder to the SceneManager under the index and name from the
 * header.
 */
#include "game/scene/GameSceneBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "game/app/BackKey.h"
#include "game/app/TestPlayerPrefs.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/MainCameraRig.h"
#include "game/play_field/PlayerController.h"
#include "game/play_field/RoadController.h"
#include "game/play_field/StageCsvReader.h"
#include "game/play_field/StageDataManager.h"
#include "game/scene/AppServicesScene.h"
#include "game/scene/BlockTemplates.h"
#include "game/scene/CatTemplate.h"
#include "game/scene/CoinTemplate.h"
#include "game/scene/EffectTemplates.h"
#include "game/scene/RoadTemplate.h"
#include "game/scene/screens/ScreenBuilders.h"

namespace GameScene {
namespace {

// Road growth in scale units per second: 2.5 world units a second. A crossing of two to
// three units takes about a second of holding, a just point (0.35 wide) is some six frames
// of growth at 45 fps, and the longest road (12 units) takes under 5 s.
constexpr float ROAD_STRETCH_POWER = 25.0f;

// Sizes both the UI camera's view and the canvas scaling. Change it here only, so the two keep
// agreeing.
constexpr Engine::Vector2 REFERENCE_RESOLUTION{1080, 1920};

// Draws the field. Its depth of 0 puts it before the UI camera at depth 1, and its start position
// and angle come from MainCameraRig.
Engine::Camera& buildMainCamera(Engine::Scene& scene) {
    Engine::GameObject& obj = scene.CreateObject("MainCamera");
    auto& cam = obj.AddComponent<Engine::Camera>();
    MainCameraRig::SetUpLens(cam);
    // Every layer bit except UI. The UI camera's mask is the exact complement, so an object is
    // drawn by one of the two cameras and not by both.
    cam.cullingMask = ~(1u << Engine::Layers::UI);
    cam.depth = 0;
    cam.backgroundColor = {0.55f, 0.78f, 0.92f, 1};
    obj.GetTransform().SetPosition(MainCameraRig::FIRST_POS);
    obj.GetTransform().SetLocalEulerAngles(MainCameraRig::CAMERA_ANGLE);
    return cam;
}

// Draws only the UI layer, over the finished field picture. UI objects must therefore be put on
// that layer, or the perspective camera draws them instead.
Engine::Camera& buildUiCamera(Engine::Scene& scene) {
    Engine::GameObject& obj = scene.CreateObject("UiCamera");
    obj.SetLayer(Engine::Layers::UI);
    auto& cam = obj.AddComponent<Engine::Camera>();
    cam.orthographic = true;
    // The orthographic size is half the view's height: 1920 * 0.5 = 960, so 1920 units fit from
    // top to bottom.
    cam.orthographicSize = REFERENCE_RESOLUTION.y * 0.5f;
    // The near plane lies behind the camera, which an orthographic view allows. From z = -500 the
    // view covers z from -1500 to 500, so UI elements near z = 0 are well inside it.
    cam.nearClip = -1000.0f;
    cam.farClip = 1000.0f;
    cam.cullingMask = 1u << Engine::Layers::UI;
    cam.depth = 1;
    // Clears depth but not colour: the field stays visible behind the UI, and its depth values
    // cannot hide UI elements.
    cam.clearFlags = Engine::Camera::ClearFlags::DepthOnly;
    obj.GetTransform().SetPosition({0, 0, -500});
    return cam;
}

void buildLight(Engine::Scene& scene) {
    Engine::GameObject& obj = scene.CreateObject("DirectionalLight");
    obj.AddComponent<Engine::Light>();
    obj.GetTransform().SetLocalEulerAngles({50, -30, 0});
}

Engine::GameObject& buildCanvas(Engine::Scene& scene, Engine::Camera& uiCamera) {
    Engine::GameObject& obj = scene.CreateObject("Canvas");
    obj.SetLayer(Engine::Layers::UI);
    obj.AddComponent<Engine::RectTransform>().StretchFull();
    auto& canvas = obj.AddComponent<Engine::Canvas>();
    canvas.SetReferenceResolution(REFERENCE_RESOLUTION);
    // Halfway between matching width and matching height, so a screen of another shape than 1080
    // by 1920 shares the difference between both directions.
    canvas.SetMatchWidthOrHeight(0.5f);
    canvas.SetWorldCamera(&uiCamera);
    return obj;
}

// First child of the canvas, so every HUD element and dialog lies above it.
Engine::GameObject& buildTapArea(Engine::Scene& scene, Engine::GameObject& canvas,
                                 RoadController& road) {
    Engine::GameObject& obj = scene.CreateObject("rectTapArea", &canvas.GetTransform());
    obj.SetLayer(Engine::Layers::UI);
    obj.AddComponent<Engine::RectTransform>().StretchFull();
    auto& img = obj.AddComponent<Engine::Image>();
    // Fully transparent, so the area covers the field without hiding it.
    img.SetColor(Engine::Color::Clear());
    auto& area = obj.AddComponent<Engine::PointerArea>();
    area.acceptsKeyFinger = true;
    // The handlers keep a bare pointer, so the road controller must live as long as the tap area.
    // Pressing and releasing map to the start and end of one hold.
    RoadController* r = &road;
    area.onPointerDown = [r] { r->DisplayTapDown(); };
    area.onPointerUp = [r] { r->DisplayTapUp(); };
    return obj;
}

// The stage builder and its helpers; blocks, just points and coins live under "BlockPut".
void buildStage(Engine::Scene& scene, GameSceneManager& manager, Engine::GameObject& gameStage) {
    auto& reader = scene.CreateObject("StageCsvReader").AddComponent<StageCsvReader>();
    auto& data = scene.CreateObject("StageDataManager").AddComponent<StageDataManager>();
    auto& colors = scene.CreateObject("BlockColorController").AddComponent<BlockColorController>();
    colors.manager = &manager;

    Engine::GameObject& putTrs = scene.CreateObject("BlockPut", &gameStage.GetTransform());
    auto& put = scene.CreateObject("BlockPutController").AddComponent<BlockPutController>();
    put.manager = &manager;
    put.blockPutTrs = &putTrs.GetTransform();
    // The array index is the SizeType value itself, so blockPrefab needs SIZE_TYPE_NUM entries in
    // the enum's order.
    for (int k = 0; k < SIZE_TYPE_NUM; ++k)
        put.blockPrefab[static_cast<size_t>(k)] =
            SceneContent::MakeBlockPrefab(static_cast<SizeType>(k));
    put.justpointPrefab = SceneContent::MakeJustpointPrefab();
    put.coinPrefab = SceneContent::MakeCoinPrefab();

    manager.StageCsvReader = &reader;
    manager.StageDataManager = &data;
    // BuildFieldEffects looks this reference up to hand over the background materials, and skips
    // that step when it is null. So buildStage has to run first.
    manager.BlockColorController = &colors;
    manager.BlockPutController = &put;
}

}  // namespace
}  // namespace GameScene

void BuildGameScene(Engine::Scene& scene) {
    using namespace GameScene;
    Engine::Camera& mainCamera = buildMainCamera(scene);
    Engine::Camera& uiCamera = buildUiCamera(scene);
    buildLight(scene);

    Engine::GameObject& gameStage = scene.CreateObject("GameStage");
    // Roads go under "RoadPut" and blocks under "BlockPut", both children of "GameStage", so
    // moving the stage moves them together.
    Engine::GameObject& roadPut = scene.CreateObject("RoadPut", &gameStage.GetTransform());

    // The manager first: its Awake sets the frame rate before anything else wakes.
    auto& manager = scene.CreateObject("GameSceneManager").AddComponent<GameSceneManager>();
    manager.GameStage = &gameStage.GetTransform();
    manager.TestPlayerPrefs =
        &scene.CreateObject("TestPlayerPrefs").AddComponent<::TestPlayerPrefs>();

    auto& road = scene.CreateObject("RoadController").AddComponent<RoadController>();
    road.manager = &manager;
    road.roadPrefab = SceneContent::MakeRoadPrefab();
    road.RoadGuideBase = SceneContent::MakeRoadGuidePrefab();
    road.roadPutTrs = &roadPut.GetTransform();
    road.stretchPower = ROAD_STRETCH_POWER;

    auto& player = scene.CreateObject("PlayerController").AddComponent<PlayerController>();
    player.manager = &manager;
    player.playerPrefab = SceneContent::MakeCatPrefab();

    auto& camera = scene.CreateObject("CameraController").AddComponent<CameraController>();
    camera.manager = &manager;
    camera.MainCamera = &mainCamera;
    manager.RoadController = &road;
    manager.PlayerController = &player;
    // Set before the screens are built: BuildScreensA takes the main camera from this controller.
    manager.CameraController = &camera;

    Engine::GameObject& canvas = buildCanvas(scene, uiCamera);
    // Has to come before anything else is put under the canvas, or the tap area would lie over it
    // and take its touches.
    manager.rectTapArea = &buildTapArea(scene, canvas, road);

    buildStage(scene, manager, gameStage);

    // The other subsystems' objects.
    SceneContent::BuildFieldEffects(scene, manager, &mainCamera.GetTransform());
    BuildAppServices(scene, manager, &canvas);
    BuildGameScreens(scene, manager, canvas);

    // The in-game ad flow; its placeholder panel stays hidden, so it needs none.
    auto& ads = scene.CreateObject("AdManager").AddComponent<AdManager>();
    ads.manager = &manager;
    manager.AdManager = &ads;

    // Escape (a phone's back key) closes the open dialog where a finger could.
    scene.CreateObject("BackKey").AddComponent<BackKey>();
}

void RegisterGameScene() {
    Engine::SceneManager::Register(GameScene::GAME_SCENE_BUILD_INDEX, GameScene::GAME_SCENE_NAME,
                                   BuildGameScene);
}
