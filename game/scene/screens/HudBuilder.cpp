// The HUD: stage progress, score, coins, score popups, the tutorial hint, the black screen.
#include "game/scene/screens/ScreenBuilders.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/CoinTemplate.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/GameLabels.h"
#include "game/screens/GetScoreController.h"
#include "game/screens/UiController.h"

namespace GameScene {

using namespace UiBuild;

namespace {

// Accepts null, so the animation callbacks need no check of their own.
void setAlpha(Engine::Graphic* g, float a) {
    if (g) g->SetAlpha(a);
}

// The score popup: pops in, floats a little, fades out over its two seconds. The state
// loops with the popup's life, so playing it from its end starts it afresh.
Engine::Prefab makeCntupScorePrefab() {
    // The function runs once per popup, so each instance gets its own text, controller and
    // animator.
    return {"CntupScore", [](Engine::Transform* parent) -> GameObject& {
                GameObject& root = GameObject::Create("CntupScore", parent);
                root.SetLayer(Engine::Layers::UI);
                auto& rt = root.AddComponent<Engine::RectTransform>();
                rt.SetSizeDelta({360, 200});
                auto& ctr = root.AddComponent<GetScoreController>();
                GameObject& textObj = Stretched("TextGetScore", root);
                Engine::Text& t = AddText(textObj, "", 64, {1, 0.93f, 0.3f, 1}, true);
                t.outlineColor = {0.35f, 0.2f, 0.1f, 1};
                t.lineSpacing = 0.9f;
                ctr.TextGetScore = &t;
                auto& ani = root.AddComponent<Engine::Animator>();
                // The callback captures plain pointers to the text child. The animator sits on the
                // parent, so the two belong to the same popup.
                Engine::Transform* body = &textObj.GetTransform();
                Engine::Text* tp = &t;
                ani.AddState("GetScore_Appear", GetScoreController::SHOW_TIME, true,
                             [body, tp](Engine::Animator&, float n) {
                                 // n is the share of the state already played. The scale grows
                                 // from 0.5 to 1.2 at n = 0.1, settles at 1 by n = 0.2 and stays
                                 // there; both slopes meet at 1.2, so there is no jump.
                                 const float pop = n < 0.1f   ? 0.5f + 7.0f * n
                                                   : n < 0.2f ? 1.2f - 2.0f * (n - 0.1f)
                                                              : 1.0f;
                                 body->SetLocalScale({pop, pop, 1});
                                 // Moves the text child and not the root, so the popup's own
                                 // position stays free for whoever places it.
                                 body->SetLocalPosition({0, 60.0f * n, 0});
                                 // Opaque until n = 0.7, then linear down to zero; at n = 0.85 the
                                 // alpha is 0.5.
                                 tp->SetAlpha(n < 0.7f ? 1.0f : 1.0f - (n - 0.7f) / 0.3f);
                             });
                ctr.ani = &ani;
                return root;
            }};
}

// Creates the widgets and stores them in the controller. The black screen and the loading text go
// directly under the canvas, beside the HUD, so hiding the HUD object would leave them alone.
void buildHud(GameObject& canvas, UiController& ui, Engine::Canvas* canvasComp) {
    GameObject& hud = Stretched("HUD", canvas);

    // The header, top down: the coins at the right, the stage row (current stage, the bar
    // with its goal dot, the next stage), the score with its badge beside it, the best.
    // The tinted band behind it is hidden while the legal pages are up.
    GameObject& band = UiObject("RectBackGroundColorAlpha", hud, TOP, {0, -225}, {1080, 450});
    // Stretches the band over the canvas width in place of the 1080 given above. The size is set
    // again because with stretched anchors its x is a difference from the parent's width, so 0
    // means exactly as wide.
    band.GetComponent<Engine::RectTransform>()->SetAnchors({0, 1}, {1, 1});
    band.GetComponent<Engine::RectTransform>()->SetSizeDelta({0, 450});
    AddImage(band, {1, 1, 1, 0.35f});
    ui.RectBackGroundColorAlpha = &band;

    // Coins at the top right; flying coins land on the icon.
    AddImage(UiObject("ImgCoinIcon", hud, TOP_RIGHT, {-290, -70}, {64, 64}), COIN_GOLD, 32);
    ui.textCoinCnt = &AddText(UiObject("textCoinCnt", hud, TOP_RIGHT, {-140, -70}, {210, 80}), "",
                              52, INK, true);
    ui.textCoinCnt->alignment = Engine::TextAnchor::MiddleLeft;
    // Same anchor, offset and size as the coin icon. Move the two together, or the coins will land
    // beside the icon.
    ui.starParent = UiObject("starParent", hud, TOP_RIGHT, {-290, -70}, {64, 64})
                        .GetComponent<Engine::RectTransform>();
    ui.coin3dObj = SceneContent::MakeCoinPrefab();

    // Measured from the middle of the row, the bar reaches 260 to each side, the dots 286, and the
    // stage numbers start at 290, so nothing overlaps.
    GameObject& progress = UiObject("StageProgress", hud, TOP, {0, -170}, {840, 90});
    ui.textNowStageNo = &AddText(UiObject("textNowStageNo", progress, CENTER, {-355, 0}, {130, 90}),
                                 "", 46, INK, true);
    ui.textNextStageNo = &AddText(
        UiObject("textNextStageNo", progress, CENTER, {355, 0}, {130, 90}), "", 46, INK, true);
    AddImage(UiObject("ImgProgressBack", progress, CENTER, {0, 0}, {520, 34}),
             {0.85f, 0.85f, 0.88f, 1}, 17);
    Engine::Image& bar = AddImage(UiObject("ImgStageProgress", progress, CENTER, {0, 0}, {520, 34}),
                                  ACCENT_PINK, 17);
    // The controller gets the material and not the image, since progress is shown by shifting the
    // mask texture across the bar.
    ui.MatStageProgress = &bar.GetMaterial();
    ui.MatStageProgress->SetTexture("_MaskTex", PROGRESS_MASK);
    ui.MatStageProgress->SetTextureScale("_MaskTex", {PROGRESS_MASK_SPAN, 1});
    // The starting offset is the controller's own constant, so the bar as built agrees with the
    // value its progress counts from.
    ui.MatStageProgress->SetTextureOffset("_MaskTex", {UiController::PROGRESS_OFFSET_START, 0});
    ui.MatStageProgress->transparent = true;
    AddImage(UiObject("ImgProgressDotL", progress, CENTER, {-262, 0}, {48, 48}), ACCENT_PINK, 24);
    // Only the right dot is handed to the controller; the left one keeps its colour.
    ui.ImgProgressDotR = &AddImage(
        UiObject("ImgProgressDotR", progress, CENTER, {262, 0}, {48, 48}), Color::White(), 24);

    ui.textScore =
        &AddText(UiObject("textScore", hud, TOP, {0, -300}, {440, 150}), "", 130, INK, true);
    // The score box ends 220 to the right of the centre and the badge starts at 240, so they stay
    // 20 apart.
    GameObject& badge = UiObject("imgBestScore", hud, TOP, {335, -300}, {190, 60});
    AddImage(badge, ACCENT_PINK, 30);
    AddText(Stretched("imgBestScoreLabel", badge), GameLabels::Get("NewBest"), 28, Color::White(),
            true);
    badge.SetActive(false);
    ui.imgBestScore = &badge;
    // Caption and value are two boxes that meet around the centre. The caption is aligned right
    // and ends at -10, the value is aligned left and starts at 10, so the gap stays the same
    // however many digits there are.
    Engine::Text& bestLabel = AddText(UiObject("LabelBestScore", hud, TOP, {-85, -405}, {150, 50}),
                                      GameLabels::Get("Best"), 34, INK);
    bestLabel.alignment = Engine::TextAnchor::MiddleRight;
    ui.textBestScore =
        &AddText(UiObject("textBestScore", hud, TOP, {85, -405}, {150, 50}), "", 38, INK, true);
    ui.textBestScore->alignment = Engine::TextAnchor::MiddleLeft;

    // Score popups, laid out in canvas coordinates.
    GameObject& popups = Stretched("CntupScoreParent", hud);
    // The controller needs the rect and not the object, because popups are placed by coordinates
    // within it.
    ui.CntupScoreParent = popups.GetComponent<Engine::RectTransform>();
    ui.CntupScore = makeCntupScorePrefab();

    // The tutorial hint over the play area, with its pressing finger.
    GameObject& hint = UiObject("RectTutorialPlay", hud, CENTER, {0, -360}, {640, 300});
    Label("TextTutorialPlay", hint, {0, -110}, {640, 80}, GameLabels::Get("HoldToStretch"), 48, INK,
          true);
    GameObject& finger = UiObject("AniTutorialPlay", hint, CENTER, {0, 40}, {140, 140});
    Engine::Image& fingerImg = AddImage(finger, {1, 1, 1, 0.9f}, 70);
    fingerImg.SetSprite("UI/Texture/TutorialFinger");
    auto& fingerAni = finger.AddComponent<Engine::Animator>();
    Engine::Transform* fingerTrs = &finger.GetTransform();
    fingerAni.AddState("TutorialFinger", 1.2f, true, [fingerTrs](Engine::Animator&, float n) {
        // The first half of the 1.2 second loop is the press, down to a scale of 0.7 at n = 0.25
        // and back to 1 at n = 0.5. The second half rests at 1, so the loop restarts without a
        // jump.
        const float press = n < 0.5f ? 1.0f - 0.3f * std::sin(n * 2 * Engine::PI) : 1.0f;
        fingerTrs->SetLocalScale({press, press, 1});
    });
    ui.AniTutorialPlay = &fingerAni;
    hint.SetActive(false);
    ui.RectTutorialPlay = &hint;

    // The black screen and the loading animation; kept over everything (UiController::Start).
    GameObject& black = Stretched("DisplayBlack", canvas);
    Engine::Image* blackImg = &AddImage(black, Color::Black());
    auto& blackAni = black.AddComponent<Engine::Animator>();
    // "In" refers to the picture and not to the black: the alpha falls from 1 to 0 here and rises
    // from 0 to 1 in BlackFadeOut. Both play once, whereas BlackStay loops and holds full black.
    blackAni.AddState("BlackFadeIn", 0.5f, false,
                      [blackImg](Engine::Animator&, float n) { setAlpha(blackImg, 1.0f - n); });
    blackAni.AddState("BlackFadeOut", 0.25f, false,
                      [blackImg](Engine::Animator&, float n) { setAlpha(blackImg, n); });
    blackAni.AddState("BlackStay", 1.0f, true,
                      [blackImg](Engine::Animator&, float) { setAlpha(blackImg, 1.0f); });
    // Hidden from the start, so the black image does not cover the game until the object is
    // activated.
    black.SetActive(false);
    ui.DisplayBlack = &black;

    GameObject& loading = UiObject("AniNowLoading", canvas, BOTTOM_RIGHT, {-220, 110}, {400, 80});
    Engine::Text* loadingText =
        &AddText(loading, GameLabels::Get("NowLoading"), 40, Color::White(), true);
    auto& loadingAni = loading.AddComponent<Engine::Animator>();
    loadingAni.AddState("NowLoading", 1.2f, true, [loadingText](Engine::Animator&, float n) {
        // Swings between 1 at both ends of the loop and 0.1 in the middle, so the text pulses
        // smoothly and never vanishes completely.
        loadingText->SetAlpha(0.55f + 0.45f * std::cos(n * 2 * Engine::PI));
    });
    loading.SetActive(false);
    ui.AniNowLoading = &loadingAni;

    ui.RectTransformCanvas = canvas.GetComponent<Engine::RectTransform>();
    // A canvas object without a Canvas component leaves the UI camera null.
    ui.UiCamera = canvasComp ? canvasComp->WorldCamera() : nullptr;
}

}  // namespace

UiController& BuildHud(GameObject& canvas, GameSceneManager& manager) {
    // The HUD's controller sits on the canvas so it wakes with the scene.
    auto& ui = GameObject::Create("UiController", canvas).AddComponent<UiController>();
    ui.manager = &manager;
    // Read once, at build time: the manager's camera controller has to be set before the HUD is
    // built, or MainCamera is not assigned here.
    if (manager.CameraController) ui.MainCamera = manager.CameraController->MainCamera;
    buildHud(canvas, ui, canvas.GetComponent<Engine::Canvas>());
    // Registered only after buildHud has filled in the widgets.
    manager.UiController = &ui;
    return ui;
}

}  // namespace GameScene
