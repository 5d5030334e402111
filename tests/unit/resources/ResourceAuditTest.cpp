// Every resource the game refers to exists in the build: what the game loads on its way
// through every screen (texts, sounds, meshes, stage files) and every texture its objects
// name, which only a window would load, asked of the resource layer here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "tests/unit/resources/ScreenTour.h"

namespace {

void askForTexture(const std::string& path) {
    if (!path.empty()) Engine::Resources::Locate(path, {".png", ".jpg"});
}

void askForTextures(const Engine::Material& m) {
    for (const auto& [name, slot] : m.Textures()) askForTexture(slot.path);
}

// Every texture named by an object of the scene, shown or not.
void askForSceneTextures() {
    Engine::SceneManager::ActiveScene()->Walk([](Engine::GameObject& o) {
        for (const auto& c : o.Components()) {
            if (auto* img = dynamic_cast<Engine::Image*>(c.get())) {
                askForTexture(img->Sprite());
                if (const Engine::Material* m = img->MaterialIfAny()) askForTextures(*m);
            } else if (auto* mr = dynamic_cast<Engine::MeshRenderer*>(c.get())) {
                askForTextures(mr->SharedMaterial());
            } else if (auto* ps = dynamic_cast<Engine::ParticleSystem*>(c.get())) {
                askForTexture(ps->texture);
            }
        }
    });
}

std::string listed(const std::vector<std::string>& paths) {
    std::string s;
    for (const std::string& p : paths) s += "\n  " + p;
    return s;
}

class ResourceAudit : public GameTest::ScreenTour,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(ResourceAudit, EveryScreenFindsEverythingItAsksFor) {
    Engine::Resources::ClearMissing();
    int stops = 0;
    ASSERT_TRUE(Tour(GetParam(), [&](const std::string&) {
        askForSceneTextures();
        ++stops;
    }));
    EXPECT_GE(stops, 10);
    EXPECT_TRUE(Engine::Resources::Missing().empty())
        << "asked for and not found:" << listed(Engine::Resources::Missing());
}

INSTANTIATE_TEST_SUITE_P(Languages, ResourceAudit, ::testing::Values("en", "ja"));

// The record itself: a miss is listed once however often it is asked for, a find is not.
TEST(ResourceRecord, ListsEachMissOnceAndNoFinds) {
    Engine::Resources::SetRoot(std::filesystem::path(CATROAD_SOURCE_DIR) / "resources");
    Engine::Resources::ClearMissing();
    EXPECT_TRUE(Engine::Resources::LoadText("StageDataCsv/stage_csv_1").has_value());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Engine::Resources::Locate("UI/Texture/NoSuchThing", {".png"}));
        EXPECT_FALSE(Engine::Resources::LoadText("Text/NoSuchText"));
    }
    EXPECT_FALSE(Engine::Resources::Locate("../outside", {".png"}));
    EXPECT_EQ(
        Engine::Resources::Missing(),
        (std::vector<std::string>{"UI/Texture/NoSuchThing", "Text/NoSuchText", "../outside"}));
    Engine::Resources::ClearMissing();
    EXPECT_TRUE(Engine::Resources::Missing().empty());
}

}  // namespace
