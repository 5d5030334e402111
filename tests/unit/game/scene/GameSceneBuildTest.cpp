// The assembled game scene: every reference of the manager is set and the objects scripts
// and tests look for carry their fields' names.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/play_field/BlockPutController.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/CoinController.h"
#include "game/play_field/PlayerController.h"
#include "game/screens/CatSelectController.h"
#include "scenario/GameFixture.h"

namespace {

class GameSceneBuild : public GameTest::GameFixture {};

TEST_F(GameSceneBuild, ManagerReferencesAreWired) {
    BootAgreed();
    auto& m = Manager();
    // Plain const void pointers let references of unrelated types share one loop. A reference
    // added to the manager is covered only once it is listed here.
    const void* refs[] = {
        m.StageCsvReader,     m.BlockPutController, m.RoadController,       m.CameraController,
        m.PlayerController,   m.UiController,       m.ContinueController,   m.CatSelectController,
        m.SettingsController, m.TutorialController, m.BlockColorController, m.BackgroundController,
        m.EffectManager,      m.StageDataManager,   m.SoundController,      m.VibController,
        m.LegalController,    m.AdManager,          m.TestPlayerPrefs,      m.GameStage,
        m.rectTapArea};
    for (size_t i = 0; i < std::size(refs); ++i) {
        // A failure shows only the position in the list, counted from 0: 0 is StageCsvReader and 5
        // is UiController.
        SCOPED_TRACE(i);
        EXPECT_NE(refs[i], nullptr);
    }
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 45);
}

TEST_F(GameSceneBuild, NamedObjects) {
    BootAgreed();
    // The paths name the parents too, so renaming or moving a parent fails the entries below it as
    // well.
    for (const char* path :
         {"Canvas", "Canvas/rectTapArea", "GameStage", "GameStage/RoadPut",
          "GameStage/RoadPut/Road_0", "GameStage/RoadPut/Road_0/Road_main", "BackGround_base"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(Engine::GameObject::Find(path), nullptr);
    }
    Engine::GameObject* cat = Manager().PlayerController->ControlPlayerPrefab();
    ASSERT_NE(cat, nullptr);
    // The cat has to hang directly under GameStage, not merely somewhere below it.
    EXPECT_EQ(&cat->GetTransform().Parent()->GetGameObject(),
              Engine::GameObject::Find("GameStage"));
    for (const char* child : {"MyCat", "MyCat/MyCat_Mesh", "MyCatShadow",
                              "EffectBox/EffFootStamp_R", "EffectBox/EffFootStamp_L"}) {
        SCOPED_TRACE(child);
        EXPECT_NE(cat->FindChild(child), nullptr);
    }
    auto* ani = cat->FindChild("MyCat")->GetComponent<Engine::Animator>();
    ASSERT_NE(ani, nullptr);
    for (const char* state : {"Idle", "Walk", "Fall", "GoalSt"}) EXPECT_TRUE(ani->HasState(state));
    EXPECT_EQ(ani->CurrentState(), "Idle");
    // The cat's body enters the coins' triggers.
    EXPECT_NE(cat->GetComponent<Engine::Collider>(), nullptr);
    EXPECT_NE(cat->GetComponent<Engine::Rigidbody>(), nullptr);

    auto* area = Manager().rectTapArea->GetComponent<Engine::PointerArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->acceptsKeyFinger);
    // The tap area lies under every other element of the canvas.
    EXPECT_EQ(Manager().rectTapArea->GetTransform().SiblingIndex(), 0);
    auto* canvas = Engine::GameObject::Find("Canvas")->GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->ReferenceResolution().x, 1080);
    EXPECT_EQ(canvas->ReferenceResolution().y, 1920);
}

TEST_F(GameSceneBuild, CatWalksIntoACoin) {
    // Written before the boot, because stage 1 uses stage id 1 and this file then decides where
    // blocks 0 and 1 stand.
    SetStageFile(1, "0,L,1,No,No\n1,L,1,No,No\n2,L,1,No,No\n");
    BootAgreed();
    ASSERT_TRUE(RunUntilState(GameScene::GameState::Wait));
    // A coin template put on the cat's path between block 0 and 1, at coin height.
    Engine::GameObject& coin =
        Engine::Instantiate(Manager().BlockPutController->coinPrefab, nullptr);
    // Positions are read only after the Wait state is reached. The coin goes to the midpoint,
    // raised by 1.2: blocks at x 0 and 4, both at height 0, would put it at x 2, height 1.2.
    const Engine::Vector3 a = Block(0).GetTransform().Position(),
                          b = Block(1).GetTransform().Position();
    coin.GetTransform().SetPosition((a + b) * 0.5f + Engine::Vector3{0, 1.2f, 0});
    // This coin was not placed by the stage build, so the test itself hands it the manager whose
    // coin count is read below.
    if (auto* cc = coin.GetComponent<GameScene::CoinController>()) cc->Setup(&Manager());
    ASSERT_TRUE(LandOnBlock(1, false));
    EXPECT_EQ(Manager().HaveCoinNum(), 1);
}

}  // namespace

namespace {

TEST_F(GameSceneBuild, CatIsDressedAsTheEquippedCat) {
    // Cat ids count from 0 and skin files from 1, so these two belong to cats 0 and 2. Cat 1 is
    // left without a file on purpose, for the untextured check at the end.
    SetResourceFile("Neko/Texture/MyCat_1.png", "skin 1");
    SetResourceFile("Neko/Texture/MyCat_3.png", "skin 3");
    BootAgreed();
    auto& player = *Manager().PlayerController;
    // Looks the texture up anew on each call, so it follows every change of clothes. A missing
    // slot reads as an empty path, the same as an untextured cat.
    auto tex = [&] {
        const Engine::TextureSlot* slot = player.MatCat()->GetTexture("_MainTex");
        return slot ? slot->path : std::string();
    };
    // Fetched once and used to the end: changing cats must swap the mesh on this renderer, not
    // replace the renderer.
    auto* smr = player.ControlPlayerPrefab()
                    ->FindChild("MyCat/MyCat_Mesh")
                    ->GetComponent<Engine::SkinnedMeshRenderer>();
    ASSERT_NE(smr, nullptr);
    EXPECT_EQ(tex(), "Neko/Texture/MyCat_1");  // cat 0, the one equipped on a fresh start
    // Only the equipped cat's model has been read; the others wait until they are worn.
    const auto& meshes = Manager().CatSelectController->CatMesh;
    // The list has its full length from the start, with null for each model not read yet, so the
    // index is the cat id.
    ASSERT_EQ(meshes.size(), 12u);
    EXPECT_NE(meshes[0], nullptr);
    for (size_t i = 1; i < meshes.size(); ++i) EXPECT_EQ(meshes[i], nullptr) << "cat " << i;

    player.PlayerObjectRenew(2);
    EXPECT_EQ(tex(), "Neko/Texture/MyCat_3");
    ASSERT_NE(meshes[2], nullptr);
    // A copy of the collection's mesh, so the collection's own stays untouched.
    EXPECT_NE(smr->GetMesh(), meshes[2]);
    // The pointers differ but the vertex counts agree, which ties the copy to the model of cat 2.
    EXPECT_EQ(smr->GetMesh()->positions.size(), meshes[2]->positions.size());
    // Kept to compare by pointer: an id that is refused must leave this very mesh in place, not an
    // equal new copy.
    const auto dressed = smr->GetMesh();
    // The ids just outside the valid range 0 to 11, one on each side.
    for (int bad : {12, -1}) {
        SCOPED_TRACE(bad);
        player.PlayerObjectRenew(bad);
        EXPECT_EQ(tex(), "Neko/Texture/MyCat_3");
        EXPECT_EQ(smr->GetMesh(), dressed);
    }
    player.PlayerObjectRenew(1);  // no skin file: untextured
    EXPECT_EQ(tex(), "");
}

}  // namespace
