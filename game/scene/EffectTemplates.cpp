#include "game/scene/EffectTemplates.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/play_field/BackgroundController.h"
#include "game/play_field/BlockColorController.h"
#include "game/play_field/EffectManager.h"
#include "game/play_field/GameSceneManager.h"

namespace GameScene::SceneContent {
namespace {

constexpr const char* SPARK_TEXTURE = "Effect/Texture/Star";
constexpr const char* STREAK_TEXTURE = "Effect/Texture/Streak";
constexpr const char* SPARKLE_TEXTURE = "Effect/Texture/Sparkle";

Engine::ParticleSystem& makeEffect(const std::string& name, Engine::Transform* parent,
                                   Engine::Scene* scene = nullptr) {
    Engine::GameObject& obj =
        scene ? scene->CreateObject(name, parent) : Engine::GameObject::Create(name, parent);
    auto& ps = obj.AddComponent<Engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.simulationSpace = Engine::ParticleSystem::Space::World;
    return ps;
}

// The backdrop's shader reads "_Target" through the background tone ramp.
std::shared_ptr<Engine::Material> backdropMaterial(const char* texture, bool transparent,
                                                   int queue) {
    auto mat = std::make_shared<Engine::Material>("UnlitBackground");
    mat->SetFloat("_Target", 0);
    mat->SetTexture("_MainTex", texture);
    mat->transparent = transparent;
    mat->renderQueue = queue;
    return mat;
}

// One band of the backdrop. Bands of one material share it, so one "_Target" retints all;
// a band's own look (how far its image is shifted and stretched, how dark) is in its mesh.
void addLayer(const char* name, Engine::GameObject& root, Engine::Vector2 size, float y, float z,
              std::shared_ptr<Engine::Material> mat, float uScale = 1, float uShift = 0,
              Engine::Color shade = Engine::Color::White()) {
    Engine::GameObject& obj = Engine::GameObject::Create(name, root);
    obj.GetTransform().SetLocalPosition({0, y, z});
    auto mesh = Engine::Mesh::Quad(size);
    for (Engine::Vector2& uv : mesh->uvs) uv.x = uv.x * uScale + uShift;
    mesh->colors.assign(mesh->positions.size(), shade);
    auto& r = obj.AddComponent<Engine::MeshRenderer>(mesh, nullptr);
    r.SetSharedMaterial(std::move(mat));
    r.receiveLight = false;
}

}  // namespace

Engine::Prefab MakeJustBurstPrefab(int level) {
    static const Engine::Color warm[3][2] = {
        {{1.0f, 0.95f, 0.55f, 1}, {1.0f, 1.0f, 0.85f, 1}},
        {{1.0f, 0.72f, 0.25f, 1}, {1.0f, 0.9f, 0.45f, 1}},
        {{1.0f, 0.45f, 0.6f, 1}, {0.7f, 0.55f, 1.0f, 1}},
    };
    const int l = level < 0 ? 0 : (level > 2 ? 2 : level);
    const std::string name = "EffBlockPerfect_" + std::to_string(l);
    return {name, [l, name](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::ParticleSystem& ps = makeEffect(name, parent);
                ps.duration = 1.0f;
                ps.looping = false;
                ps.maxParticles = 16 + 12 * l;
                ps.bursts = {{0.0f, 16 + 12 * l}};
                ps.shape = Engine::ParticleSystem::Shape::Hemisphere;
                ps.radius = 0.2f;
                ps.startSpeedMin = 2.0f + 0.5f * static_cast<float>(l);
                ps.startSpeedMax = 3.5f + 1.0f * static_cast<float>(l);
                ps.startLifetimeMin = 0.5f;
                ps.startLifetimeMax = 0.9f + 0.15f * static_cast<float>(l);
                ps.startSizeMin = 0.12f;
                ps.startSizeMax = 0.22f + 0.05f * static_cast<float>(l);
                ps.angularVelocityMin = -360;
                ps.angularVelocityMax = 360;
                ps.gravity = 4.0f;
                ps.drag = 1.5f;
                ps.startColorA = warm[l][0];
                ps.startColorB = warm[l][1];
                ps.sizeEnd = 0.4f;
                ps.alphaEnd = 0.0f;
                ps.texture = SPARK_TEXTURE;
                ps.additive = true;
                return ps.GetGameObject();
            }};
}

void BuildFieldEffects(Engine::Scene& scene, GameSceneManager& manager,
                       Engine::Transform* cameraTrs) {
    scene.BeginBuild();

    // Backdrop: the sky fills the whole view; two rows of hills rise over it as the stage
    // goes on. The stage's tone reaches all three through the two background materials.
    Engine::GameObject& bg = scene.CreateObject("BackGround_base", cameraTrs);
    bg.GetTransform().SetLocalPosition(cameraTrs ? Engine::Vector3{0, 0, BACKDROP_DISTANCE}
                                                 : Engine::Vector3{0, -6, 40});
    auto sky = backdropMaterial("Background/Texture/BgGradient", false, 1000);
    auto hills = backdropMaterial("Background/Texture/BgParts_Top", true, 1001);
    // Hill images are 4:1; a band 80 wide and 10 high shows the row four times.
    hills->SetTextureScale("_MainTex", {4, 1});
    addLayer("BgParts_Bottom", bg, {80, 44}, 0.0f, 0.6f, sky);
    // Leafy rows in the sky's hue; the far one paler and shifted against the near one, so
    // the two read as two rows.
    addLayer("BgParts_Middle", bg, {80, 12}, -3.6f, 0.4f, hills, 10.0f / 12.0f, 0.37f,
             {1.0f, 1.05f, 0.98f, 1});
    addLayer("BgParts_Top", bg, {80, 10}, -1.4f, 0.2f, hills, 1, 0, {0.86f, 1.0f, 0.84f, 1});
    if (BlockColorController* colors = manager.BlockColorController) {
        colors->matBackground = sky;
        colors->matBackgroundAlpha = hills;
    }

    Engine::GameObject& effObj = scene.CreateObject("EffectManager");
    auto& eff = effObj.AddComponent<EffectManager>();
    Engine::GameObject& parent = scene.CreateObject("EffectParent");
    eff.EffectParent = &parent.GetTransform();
    for (int level = 0; level < EffectManager::BURST_LEVELS; ++level)
        eff.effBlockPerfectBase[static_cast<size_t>(level)] = MakeJustBurstPrefab(level);

    // Bonus-mode streak: stars racing across the backdrop.
    Engine::ParticleSystem& star = makeEffect("effBgStarline", &bg.GetTransform());
    star.GetTransform().SetLocalPosition({-22, 2, -0.5f});
    star.looping = true;
    star.maxParticles = 80;
    star.rateOverTime = 24;
    star.shape = Engine::ParticleSystem::Shape::Box;
    star.boxSize = {1, 14, 1};
    star.startSpeedMin = 18;
    star.startSpeedMax = 26;
    star.startLifetimeMin = star.startLifetimeMax = 2.5f;
    star.startSizeMin = 0.2f;
    star.startSizeMax = 0.45f;
    star.startColorA = {1, 0.95f, 0.6f, 0.9f};
    star.startColorB = {1, 1, 1, 0.9f};
    star.simulationSpace = Engine::ParticleSystem::Space::Local;
    star.texture = STREAK_TEXTURE;
    star.additive = true;
    eff.effBgStarline = &star;
    star.GetGameObject().SetActive(false);

    // Two dragonflies drifting over the hills, one from each side.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        Engine::ParticleSystem& fly =
            makeEffect("effBgDragonfly_" + std::to_string(i), &bg.GetTransform());
        fly.GetTransform().SetLocalPosition({side * 18, 1.5f + static_cast<float>(i), -0.6f});
        fly.GetTransform().SetLocalEulerAngles({0, 0, side < 0 ? -90.0f : 90.0f});
        fly.looping = true;
        fly.maxParticles = 6;
        fly.rateOverTime = 0.6f;
        fly.shape = Engine::ParticleSystem::Shape::Cone;
        fly.coneAngle = 12;
        fly.startSpeedMin = 3;
        fly.startSpeedMax = 4.5f;
        fly.startLifetimeMin = fly.startLifetimeMax = 9.0f;
        fly.startSizeMin = fly.startSizeMax = 0.6f;
        fly.startColorA = fly.startColorB = {0.35f, 0.3f, 0.45f, 1};
        fly.alphaEnd = 1.0f;
        fly.simulationSpace = Engine::ParticleSystem::Space::Local;
        fly.texture = "Effect/Texture/Dragonfly";
        eff.effBgDragonfly[static_cast<size_t>(i)] = &fly;
        fly.GetGameObject().SetActive(false);
    }

    // Goal marker: a soft column of rising sparkles over the last block.
    Engine::ParticleSystem& goal = makeEffect("effGoalBlock", nullptr, &scene);
    goal.looping = true;
    goal.maxParticles = 40;
    goal.rateOverTime = 14;
    goal.shape = Engine::ParticleSystem::Shape::Circle;
    goal.radius = 0.45f;
    goal.startSpeedMin = 0.6f;
    goal.startSpeedMax = 1.2f;
    goal.startLifetimeMin = 1.2f;
    goal.startLifetimeMax = 1.8f;
    goal.startSizeMin = 0.08f;
    goal.startSizeMax = 0.16f;
    goal.startColorA = {1, 0.9f, 0.4f, 1};
    goal.startColorB = {1, 1, 1, 1};
    goal.gravity = -0.4f;
    goal.texture = SPARKLE_TEXTURE;
    goal.additive = true;
    eff.effGoalBlock = &goal;

    // Clear effect: confetti falling in front of the camera.
    Engine::ParticleSystem& clear = makeEffect("effClear", cameraTrs, &scene);
    clear.GetTransform().SetLocalPosition(cameraTrs ? Engine::Vector3{0, 4, 8}
                                                    : Engine::Vector3{0, 6, 8});
    clear.looping = true;
    clear.maxParticles = 120;
    clear.rateOverTime = 40;
    clear.shape = Engine::ParticleSystem::Shape::Box;
    clear.boxSize = {10, 0.5f, 2};
    clear.startSpeedMin = 0.2f;
    clear.startSpeedMax = 0.8f;
    clear.startLifetimeMin = 2.5f;
    clear.startLifetimeMax = 3.5f;
    clear.startSizeMin = 0.1f;
    clear.startSizeMax = 0.2f;
    clear.angularVelocityMin = -180;
    clear.angularVelocityMax = 180;
    clear.startColorA = {1, 0.45f, 0.6f, 1};
    clear.startColorB = {0.45f, 0.8f, 1, 1};
    clear.gravity = 1.5f;
    clear.drag = 0.5f;
    clear.alphaEnd = 0.6f;
    clear.texture = "Effect/Texture/Confetti";
    eff.effClear = &clear;

    Engine::GameObject& bgCtrObj = scene.CreateObject("BackgroundController");
    auto& bgCtr = bgCtrObj.AddComponent<BackgroundController>();

    manager.EffectManager = &eff;
    manager.BackgroundController = &bgCtr;
    scene.EndBuild();
}

}  // namespace GameScene::SceneContent
