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
constexpr const char* RING_TEXTURE = "Effect/Texture/Ring";
// Height of a block's top above its rest position, where the just point sits.
constexpr float BLOCK_TOP = 0.3f;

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

// One band of the backdrop, `size` wide and high. Bands of one material share it, so one
// "_Target" retints all; a band's own look (how far its image is shifted and stretched, how
// dark) is on its renderer, so bands of one mesh are drawn together.
Engine::MeshRenderer& addLayer(const char* name, Engine::GameObject& root,
                               std::shared_ptr<Engine::Mesh> mesh, Engine::Vector2 size, float y,
                               float z, std::shared_ptr<Engine::Material> mat) {
    Engine::GameObject& obj = Engine::GameObject::Create(name, root);
    obj.GetTransform().SetLocalPosition({0, y, z});
    obj.GetTransform().SetLocalScale({size.x, size.y, 1});
    auto& r = obj.AddComponent<Engine::MeshRenderer>(std::move(mesh), nullptr);
    r.SetSharedMaterial(std::move(mat));
    r.receiveLight = false;
    return r;
}

}  // namespace

// How a just-point burst grows with the chain: more sparks, bigger, faster and longer,
// from pale gold to orange to a pink and violet shower, with one and then two shock rings.
struct BurstLook {
    int sparks;
    float sizeMin, sizeMax, speedMin, speedMax, lifeMax;
    Engine::Color colorA, colorB;
    int rings;
    Engine::Color ringColor;
};
constexpr BurstLook BURST_LOOKS[3] = {
    {16, 0.18f, 0.3f, 1.8f, 3.0f, 0.9f, {1, 0.8f, 0.15f, 1}, {1, 0.92f, 0.4f, 1}, 0, {}},
    {32,
     0.24f,
     0.42f,
     2.6f,
     4.4f,
     1.1f,
     {1, 0.5f, 0.1f, 1},
     {1, 0.75f, 0.2f, 1},
     1,
     {1, 0.6f, 0.15f, 0.9f}},
    {56,
     0.3f,
     0.56f,
     3.5f,
     6.0f,
     1.4f,
     {0.95f, 0.25f, 0.55f, 1},
     {0.5f, 0.35f, 0.95f, 1},
     2,
     {0.95f, 0.35f, 0.75f, 0.95f}},
};

Engine::Prefab MakeJustBurstPrefab(int level) {
    const int l = level < 0 ? 0 : (level > 2 ? 2 : level);
    const std::string name = "EffBlockPerfect_" + std::to_string(l);
    return {name, [l, name](Engine::Transform* parent) -> Engine::GameObject& {
                const BurstLook& look = BURST_LOOKS[l];
                // The pooled root only starts its emitters, which sit on the block's top
                // (the burst is placed at the block's rest position, inside it).
                Engine::ParticleSystem& root = makeEffect(name, parent);
                root.duration = 1.0f;
                root.maxParticles = 1;
                Engine::ParticleSystem& ps = makeEffect("EffSparks", &root.GetTransform());
                ps.GetTransform().SetLocalPosition({0, BLOCK_TOP, 0});
                ps.duration = 1.0f;
                ps.looping = false;
                ps.maxParticles = look.sparks;
                ps.bursts = {{0.0f, look.sparks}};
                ps.shape = Engine::ParticleSystem::Shape::Hemisphere;
                ps.radius = 0.2f;
                ps.startSpeedMin = look.speedMin;
                ps.startSpeedMax = look.speedMax;
                ps.startLifetimeMin = 0.5f;
                ps.startLifetimeMax = look.lifeMax;
                ps.startSizeMin = look.sizeMin;
                ps.startSizeMax = look.sizeMax;
                ps.angularVelocityMin = -360;
                ps.angularVelocityMax = 360;
                ps.gravity = 4.0f;
                ps.drag = 1.5f;
                ps.startColorA = look.colorA;
                ps.startColorB = look.colorB;
                ps.sizeEnd = 0.4f;
                ps.alphaEnd = 0.0f;
                ps.texture = SPARK_TEXTURE;
                // Blended, not added: the colours must hold on a white block top.
                ps.additive = false;
                // Shock rings spreading from the block's top, the second later and wider.
                for (int r = 0; r < look.rings; ++r) {
                    Engine::ParticleSystem& ring =
                        makeEffect("EffRing_" + std::to_string(r), &root.GetTransform());
                    ring.GetTransform().SetLocalPosition({0, BLOCK_TOP + 0.15f, 0});
                    ring.duration = 1.0f;
                    ring.maxParticles = 1;
                    ring.bursts = {{0.12f * static_cast<float>(r), 1}};
                    ring.shape = Engine::ParticleSystem::Shape::Point;
                    ring.startSpeedMin = ring.startSpeedMax = 0;
                    ring.startLifetimeMin = ring.startLifetimeMax = 0.55f;
                    ring.startSizeMin = ring.startSizeMax = 0.6f;
                    ring.sizeEnd = 4.5f + 2.0f * static_cast<float>(r);
                    ring.alphaEnd = 0.0f;
                    ring.startColorA = ring.startColorB = look.ringColor;
                    ring.texture = RING_TEXTURE;
                    ring.additive = true;
                }
                return root.GetGameObject();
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
    // In bands of eight of the gradient's rows: the renderer then shades the sky per vertex,
    // without a texture fetch for every pixel. The gradient is smooth enough that a colour
    // interpolated over eight rows stays within a step of the filtered texture (0.8 of one;
    // 0.6 over four rows), and a software rasteriser pays for every band it crosses.
    addLayer("BgParts_Bottom", bg, Engine::Mesh::Quad({1, 1}, 32), {80, 44}, 0.0f, 0.6f, sky);
    // Leafy rows in the sky's hue; the far one paler and shifted against the near one, so
    // the two read as two rows. One mesh for both: one draw, each row still moves alone.
    auto hillRow = Engine::Mesh::Quad({1, 1});
    for (size_t i = 0; i < hillRow->uvs.size(); ++i)
        if (hillRow->uvs[i].y == 1) {
            hillRow->uvs[i].y = 1 - HILL_CLEAR_TOP;
            hillRow->positions[i].y = 0.5f - HILL_CLEAR_TOP;
        }
    Engine::MeshRenderer& middle =
        addLayer("BgParts_Middle", bg, hillRow, {80, 12}, -3.6f, 0.4f, hills);
    middle.uvScale = {10.0f / 12.0f, 1};
    middle.uvOffset = {0.37f, 0};
    middle.tint = {1, 1, 0.98f, 1};
    Engine::MeshRenderer& top = addLayer("BgParts_Top", bg, hillRow, {80, 10}, -1.4f, 0.2f, hills);
    top.tint = {0.86f, 1, 0.84f, 1};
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
    // A box emitter throws along its own up: turned so the stars race left to right.
    star.GetTransform().SetLocalPosition({-22, 2, -0.5f});
    star.GetTransform().SetLocalEulerAngles({0, 0, -90});
    star.looping = true;
    star.maxParticles = 80;
    star.rateOverTime = 16;
    star.shape = Engine::ParticleSystem::Shape::Box;
    star.boxSize = {14, 1, 1};
    star.startSpeedMin = 18;
    star.startSpeedMax = 26;
    star.startLifetimeMin = star.startLifetimeMax = 2.5f;
    // Long enough to read as streaks at the backdrop's distance.
    star.startSizeMin = 1.6f;
    star.startSizeMax = 3.2f;
    // Saturated and blended: white added to a pale sky would not show.
    star.startColorA = {1, 0.72f, 0.2f, 0.95f};
    star.startColorB = {1, 0.5f, 0.55f, 0.95f};
    star.simulationSpace = Engine::ParticleSystem::Space::Local;
    star.texture = STREAK_TEXTURE;
    star.aspect = 4;  // the streak image's own shape: a thin trail, not a wedge
    star.additive = false;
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
    goal.maxParticles = 48;
    goal.rateOverTime = 20;
    goal.shape = Engine::ParticleSystem::Shape::Circle;
    goal.radius = 0.45f;
    goal.startSpeedMin = 0.6f;
    goal.startSpeedMax = 1.2f;
    goal.startLifetimeMin = 1.2f;
    goal.startLifetimeMax = 1.8f;
    goal.startSizeMin = 0.14f;
    goal.startSizeMax = 0.26f;
    goal.startColorA = {1, 0.9f, 0.4f, 1};
    goal.startColorB = {1, 1, 1, 1};
    goal.gravity = -0.4f;
    goal.texture = SPARKLE_TEXTURE;
    goal.additive = true;
    eff.effGoalBlock = &goal;

    // Clear effect: confetti through the whole frame in front of the camera, which rests on
    // the goal: a shower that fills the view at once, then a steady fall.
    Engine::ParticleSystem& clear = makeEffect("effClear", cameraTrs, &scene);
    clear.GetTransform().SetLocalPosition(cameraTrs ? Engine::Vector3{0, 0, 10}
                                                    : Engine::Vector3{0, 2, 10});
    clear.looping = true;
    clear.duration = 30.0f;
    clear.maxParticles = 320;
    clear.bursts = {{0.0f, 120}};
    clear.rateOverTime = 45;
    clear.shape = Engine::ParticleSystem::Shape::Box;
    clear.boxSize = {13, 12, 4};
    clear.startSpeedMin = 0.2f;
    clear.startSpeedMax = 1.0f;
    clear.startLifetimeMin = 3.0f;
    clear.startLifetimeMax = 4.5f;
    clear.startSizeMin = 0.14f;
    clear.startSizeMax = 0.28f;
    clear.angularVelocityMin = -240;
    clear.angularVelocityMax = 240;
    clear.startColorA = {1, 0.45f, 0.6f, 1};
    clear.startColorB = {0.45f, 0.8f, 1, 1};
    clear.gravity = 1.2f;
    clear.drag = 0.6f;
    clear.alphaEnd = 0.0f;
    clear.texture = "Effect/Texture/Confetti";
    eff.effClear = &clear;

    Engine::GameObject& bgCtrObj = scene.CreateObject("BackgroundController");
    auto& bgCtr = bgCtrObj.AddComponent<BackgroundController>();

    manager.EffectManager = &eff;
    manager.BackgroundController = &bgCtr;
    scene.EndBuild();
}

}  // namespace GameScene::SceneContent
