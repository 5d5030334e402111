// A press goes to the topmost canvas under it: the highest sorting order, and among equal
// orders the canvas a walk of the scene reaches last. The event system keeps its enabled
// canvases itself, so each case changes what that order depends on and asks again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

// A canvas with one image over the whole screen, named after the canvas; under the scene's
// first root unless another parent is given.
Canvas& screenCanvas(const std::string& name, Transform* parent = nullptr) {
    if (!parent) parent = SceneManager::ActiveScene()->Roots().front();
    GameObject& root = GameObject::Create(name, parent);
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<RectTransform>().StretchFull();
    GameObject& image = GameObject::Create(name + "Image", root);
    image.AddComponent<RectTransform>().StretchFull();
    image.AddComponent<Image>();
    return canvas;
}

struct Canvases {
    Canvas* a;  // made first
    Canvas* b;  // made second: on top while nothing changes
};

struct RaycastCase {
    const char* name;
    std::function<void(Canvases&)> change;
    const char* hit;  // the object a press at the screen's centre hits
};

void PrintTo(const RaycastCase& c, std::ostream* os) {
    *os << c.name;
}

class Raycast : public ::testing::TestWithParam<RaycastCase> {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        SceneManager::Register(0, "ui", [](Scene&) {});
        SceneManager::LoadScene(0);
        GameObject::Create("UI");
    }
    ScopedRuntime runtime;
};

TEST_P(Raycast, TopmostCanvasTakesThePress) {
    Canvases canvases{&screenCanvas("A"), &screenCanvas("B")};
    // A first answer sorts the canvases; the change must be seen after it.
    GameObject* before = EventSystem::Raycast({540, 960});
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Name(), "BImage");
    GetParam().change(canvases);
    GameObject* hit = EventSystem::Raycast({540, 960});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Name(), GetParam().hit);
}

const RaycastCase RAYCAST_CASES[] = {
    {"NothingChanged", [](Canvases&) {}, "BImage"},
    {"MovedToTheEnd", [](Canvases& c) { c.a->GetTransform().SetAsLastSibling(); }, "AImage"},
    {"MovedUnderTheOther", [](Canvases& c) { c.a->GetTransform().SetParent(&c.b->GetTransform()); },
     "AImage"},
    {"OtherDisabled", [](Canvases& c) { c.b->SetEnabled(false); }, "AImage"},
    {"OtherInactive", [](Canvases& c) { c.b->GetGameObject().SetActive(false); }, "AImage"},
    {"DisabledAndEnabledAgainKeepsItsPlace",
     [](Canvases& c) {
         c.a->SetEnabled(false);
         EventSystem::Raycast({540, 960});
         c.a->SetEnabled(true);
     },
     "BImage"},
    {"HigherSortingOrder", [](Canvases& c) { c.a->SetSortingOrder(1); }, "AImage"},
    {"ANewCanvasComesLast", [](Canvases&) { screenCanvas("C"); }, "CImage"},
    {"ANewCanvasInsideTheFirst", [](Canvases& c) { screenCanvas("Inner", &c.a->GetTransform()); },
     "BImage"},
    // Only an object's first canvas counts, as a walk asking each object for its canvas.
    {"ASecondCanvasOfAnObjectIsNotARoot",
     [](Canvases& c) {
         c.b->SetEnabled(false);
         c.b->GetGameObject().AddComponent<Canvas>();
     },
     "AImage"},
    {"Destroyed",
     [](Canvases& c) {
         GameObject::Destroy(c.b->GetGameObject());
         SceneManager::ActiveScene()->FlushDestroyed();
     },
     "AImage"},
};

INSTANTIATE_TEST_SUITE_P(Changes, Raycast, ::testing::ValuesIn(RAYCAST_CASES),
                         [](const ::testing::TestParamInfo<RaycastCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
