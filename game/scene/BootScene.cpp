/*
 * Lays out the boot screen: a full-size canvas, a white backdrop on it and the logo text as the
 * backdrop's child. One animator state drives the alpha of both, so they fade as a unit. The
 * controller is created last, when the animator and the flag object it points to already exist.
 */
#include "game/scene/BootScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/BootstrapController.h"

namespace {

constexpr float LOGO_SECONDS = 2.5f;
constexpr float LOGO_FADE = 0.2f;  // share of the animation spent fading in, and out

Engine::GameObject& uiObject(Engine::Scene& scene, const char* name, Engine::Transform* parent) {
    Engine::GameObject& obj = scene.CreateObject(name, parent);
    obj.SetLayer(Engine::Layers::UI);
    obj.AddComponent<Engine::RectTransform>().StretchFull();
    return obj;
}

}  // namespace

void BuildBootScene(Engine::Scene& scene) {
    Engine::GameObject& canvasObj = scene.CreateObject("BootCanvas");
    canvasObj.SetLayer(Engine::Layers::UI);
    canvasObj.AddComponent<Engine::RectTransform>().StretchFull();
    canvasObj.AddComponent<Engine::Canvas>();

    Engine::GameObject& logo = uiObject(scene, "tessaroLogoAnimator", &canvasObj.GetTransform());
    auto& backdrop = logo.AddComponent<Engine::Image>();
    backdrop.SetColor(Engine::Color::White());
    // Backdrop and text both begin fully transparent, so neither shows before the animation first
    // sets its alpha.
    backdrop.SetAlpha(0);
    Engine::GameObject& nameObj = uiObject(scene, "TessaroLogoText", &logo.GetTransform());
    auto& name = nameObj.AddComponent<Engine::Text>();
    name.SetText("TESSARO");
    name.fontSize = 120;
    name.bold = true;
    name.SetColor(Engine::Color{0.15f, 0.15f, 0.15f, 0});

    Engine::GameObject& done = scene.CreateObject("hasDoneAnimation");

    auto& animator = logo.AddComponent<Engine::Animator>();
    // The state function runs after this function has returned, so it captures copies of these
    // pointers instead of references to locals. The objects they point to must exist as long as
    // the state can run.
    Engine::GameObject* doneFlag = &done;
    Engine::Image* backdropPtr = &backdrop;
    Engine::Text* namePtr = &name;
    animator.AddState("TessaroLogo", LOGO_SECONDS, false,
                      [doneFlag, backdropPtr, namePtr](Engine::Animator&, float t) {
                          // t is the share of the state that has passed. The smallest of the three
                          // values makes a ramp, a plateau and a ramp: t = 0.1 gives 0.5, 0.2 to
                          // 0.8 gives 1, and 0.9 gives 0.5 again. At 2.5 seconds that is half a
                          // second for each fade.
                          float alpha = std::min({1.0f, t / LOGO_FADE, (1.0f - t) / LOGO_FADE});
                          // Outside 0 to 1 one of the ramps turns negative, and this holds the
                          // alpha at 0.
                          alpha = std::max(alpha, 0.0f);
                          backdropPtr->SetAlpha(alpha);
                          namePtr->SetAlpha(alpha);
                          if (t >= 1.0f && !doneFlag->ActiveSelf()) doneFlag->SetActive(true);
                      });

    Engine::GameObject& controllerObj = scene.CreateObject("BootstrapController");
    auto& controller = controllerObj.AddComponent<BootstrapController>();
    controller.tessaroLogoAnimator = &animator;
    controller.hasDoneAnimation = &done;
}
