/*
 * Builds the HUD, the result dialog and the continue dialog under the canvas, entirely in code.
 * Small helpers at the top create placed or stretched UI objects with images, texts, buttons and
 * meters; the larger builders combine them and store pointers to the parts in the controllers,
 * which drive them afterwards. Parts shown only at certain moments start inactive. Animations are
 * functions of a normalized time n, running from 0 to 1 over a state's length. BuildScreensA ties
 * it together and sets the manager's references.
 */
#include "game/scene/ScreensScene.h"

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/CameraController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/CoinTemplate.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/ContinueController.h"
#include "game/screens/GetScoreController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/UiController.h"

namespace GameScene {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// Anchors are fractions of the parent's rectangle with y pointing up, so elements hung from a top
// anchor use negative y offsets to move down into view.
constexpr Vector2 CENTER{0.5f, 0.5f};
constexpr Vector2 TOP{0.5f, 1.0f};
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
constexpr Vector2 BOTTOM_RIGHT{1.0f, 0.0f};

constexpr Color INK{0.27f, 0.25f, 0.3f, 1};
constexpr Color PANEL{1.0f, 0.98f, 0.95f, 1};
constexpr Color DIM{0, 0, 0, 0.55f};
constexpr Color PLAY_GREEN{0.3f, 0.75f, 0.45f, 1};
constexpr Color BONUS_PINK{0.96f, 0.45f, 0.6f, 1};
constexpr Color CONTINUE_BLUE{0.36f, 0.5f, 0.95f, 1};
constexpr Color NO_GREY{0.6f, 0.6f, 0.62f, 1};
constexpr Color COIN_GOLD{1.0f, 0.82f, 0.2f, 1};
// The meters' mask slides over a gradient; the bars keep their own colour.
constexpr const char* METER_MASK = "UI/Texture/GaugeMask";

// Creates a UI object of fixed size. Both anchors are the same point, so the size delta is the
// actual size and the position is the offset of the object's centre from that point. Example: TOP
// with y = -190 and height 380 spans from the parent's top edge to 380 below it.
GameObject& uiObj(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                  Vector2 size) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Engine::Layers::UI);
    auto& rt = o.AddComponent<Engine::RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(pos);
    rt.SetSizeDelta(size);
    return o;
}

// Creates a UI object that fills its parent and follows its size, used for full-screen layers,
// captions and overlays.
GameObject& stretched(const std::string& name, GameObject& parent) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Engine::Layers::UI);
    o.AddComponent<Engine::RectTransform>().StretchFull();
    return o;
}

// A plain or rounded rectangle; only the ones that must catch touches do so.
Engine::Image& image(GameObject& o, Color color, float radius = 0, bool catchesTouch = false) {
    auto& img = o.AddComponent<Engine::Image>();
    img.SetColor(color);
    img.cornerRadius = radius;
    // Set both ways on purpose: decoration must let touches through to what lies behind it, while
    // buttons and dialog backs have to take them.
    img.SetRaycastTarget(catchesTouch);
    return img;
}

Engine::Text& text(GameObject& o, std::string_view str, float fontSize, Color color = INK,
                   bool bold = false) {
    auto& t = o.AddComponent<Engine::Text>();
    t.SetText(str);
    t.fontSize = fontSize;
    t.SetColor(color);
    t.bold = bold;
    // A caption usually lies over a button, so it must not take the touch meant for the button's
    // image.
    t.SetRaycastTarget(false);
    return t;
}

Engine::Text& label(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                    std::string_view str, float fontSize, Color color = INK, bool bold = false) {
    return text(uiObj(name, parent, CENTER, pos, size), str, fontSize, color, bold);
}

// A button whose touch area is its own rectangle, with a centred caption.
GameObject& button(const std::string& name, GameObject& parent, Vector2 pos, Vector2 size,
                   Color color, std::string_view caption, std::function<void()> onClick,
                   Color captionColor = Color::White()) {
    // Look and text follow from the height. A button 150 high gets a corner radius of 75, which
    // makes fully round ends, and a caption of size 57.
    GameObject& o = uiObj(name, parent, CENTER, pos, size);
    image(o, color, size.y * 0.5f, true);
    o.AddComponent<Engine::Button>().AddListener(std::move(onClick));
    Engine::Text& t =
        text(stretched(name + "Label", o), caption, size.y * 0.38f, captionColor, true);
    t.outlineColor = {0, 0, 0, 0.25f};
    return o;
}

// A countdown bar: a back and a bar whose material's "_MaskTex" offset shows the time.
Engine::Material& meter(GameObject& parent, const std::string& backName,
                        const std::string& mainName, Vector2 pos, Vector2 size,
                        Engine::Image*& back, Engine::Image*& bar) {
    // The two images share one place and size, and the bar is created second so it lies over the
    // back. Both pointers are written into the caller's fields, so those are valid as soon as this
    // returns.
    back = &image(uiObj(backName, parent, CENTER, pos, size), Color::White(), size.y * 0.5f);
    bar = &image(uiObj(mainName, parent, CENTER, pos, size), Color::White(), size.y * 0.5f);
    // The callers keep this material's address to move the mask later, so the bar image must
    // outlive that use.
    Engine::Material& mat = bar->GetMaterial();
    mat.SetTexture("_MaskTex", METER_MASK);
    mat.transparent = true;
    return mat;
}

void setAlpha(Engine::Graphic* g, float a) {
    // Accepts a null graphic and then does nothing.
    if (g) g->SetAlpha(a);
}

// The score popup: pops in, floats a little, fades out over its two seconds. The state
// loops with the popup's life, so playing it from its end starts it afresh.
Engine::Prefab makeCntupScorePrefab() {
    // The animator sits on the popup's root but moves only the text child. That leaves the root's
    // own position free for whoever places the popup on the canvas.
    return {"CntupScore", [](Engine::Transform* parent) -> GameObject& {
                GameObject& root = GameObject::Create("CntupScore", parent);
                root.SetLayer(Engine::Layers::UI);
                auto& rt = root.AddComponent<Engine::RectTransform>();
                rt.SetSizeDelta({360, 200});
                auto& ctr = root.AddComponent<GetScoreController>();
                GameObject& textObj = stretched("TextGetScore", root);
                Engine::Text& t = text(textObj, "", 64, {1, 0.93f, 0.3f, 1}, true);
                t.outlineColor = {0.35f, 0.2f, 0.1f, 1};
                t.lineSpacing = 0.9f;
                ctr.TextGetScore = &t;
                auto& ani = root.AddComponent<Engine::Animator>();
                // The state's function captures bare pointers to the text child. It belongs to the
                // same popup as the animator, so the two are destroyed together.
                Engine::Transform* body = &textObj.GetTransform();
                Engine::Text* tp = &t;
                ani.AddState("GetScore_Appear", GetScoreController::SHOW_TIME, true,
                             [body, tp](Engine::Animator&, float n) {
                                 // Scale curve in three joined pieces: from 0.5 at n = 0 up to 1.2
                                 // at n = 0.1, back to 1.0 at n = 0.2, then steady. The ends must
                                 // keep meeting if the numbers change, or the text jumps in size.
                                 const float pop = n < 0.1f   ? 0.5f + 7.0f * n
                                                   : n < 0.2f ? 1.2f - 2.0f * (n - 0.1f)
                                                              : 1.0f;
                                 body->SetLocalScale({pop, pop, 1});
                                 // Rises evenly by 60 units over the popup's life.
                                 body->SetLocalPosition({0, 60.0f * n, 0});
                                 // Opaque until n = 0.7, then a straight fade: 0.5 at n = 0.85 and
                                 // 0 at n = 1.
                                 tp->SetAlpha(n < 0.7f ? 1.0f : 1.0f - (n - 0.7f) / 0.3f);
                             });
                ctr.ani = &ani;
                return root;
            }};
}

// Creates the HUD, the black screen and the loading text, and fills the UiController's pointers to
// them. The black screen and loading text are children of the canvas, not of "HUD", so hiding the
// HUD would leave them alone.
void buildHud(GameObject& canvas, UiController& ui, Engine::Canvas* canvasComp) {
    GameObject& hud = stretched("HUD", canvas);

    // The tinted band behind the header; hidden while the legal pages are up.
    GameObject& band = uiObj("RectBackGroundColorAlpha", hud, TOP, {0, -190}, {1080, 380});
    // Re-anchors the band from a point to the parent's whole top edge. With stretched anchors a
    // width delta of 0 means exactly as wide as the parent, so the band also fits screens wider
    // than 1080.
    band.GetComponent<Engine::RectTransform>()->SetAnchors({0, 1}, {1, 1});
    band.GetComponent<Engine::RectTransform>()->SetSizeDelta({0, 380});
    image(band, {1, 1, 1, 0.35f});
    ui.RectBackGroundColorAlpha = &band;

    // Stage progress along the top: current stage, the bar with its goal dot, next stage.
    GameObject& progress = uiObj("StageProgress", hud, TOP, {0, -90}, {760, 90});
    ui.textNowStageNo =
        &text(uiObj("textNowStageNo", progress, CENTER, {-330, 0}, {100, 90}), "", 46, INK, true);
    ui.textNextStageNo =
        &text(uiObj("textNextStageNo", progress, CENTER, {330, 0}, {100, 90}), "", 46, INK, true);
    image(uiObj("ImgProgressBack", progress, CENTER, {0, 0}, {520, 34}), {0.85f, 0.85f, 0.88f, 1},
          17);
    Engine::Image& bar =
        image(uiObj("ImgStageProgress", progress, CENTER, {0, 0}, {520, 34}), BONUS_PINK, 17);
    ui.MatStageProgress = &bar.GetMaterial();
    ui.MatStageProgress->SetTexture("_MaskTex", METER_MASK);
    // Starts the bar at the controller's initial mask offset, so it does not show a wrong fill
    // before the first update.
    ui.MatStageProgress->SetTextureOffset("_MaskTex", {UiController::PROGRESS_OFFSET_START, 0});
    ui.MatStageProgress->transparent = true;
    image(uiObj("ImgProgressDotL", progress, CENTER, {-262, 0}, {48, 48}), BONUS_PINK, 24);
    // Stored, unlike the left dot, because the goal dot starts white and its look can be changed
    // through the controller.
    ui.ImgProgressDotR =
        &image(uiObj("ImgProgressDotR", progress, CENTER, {262, 0}, {48, 48}), Color::White(), 24);

    // Score with the best-score badge, and the stored best below it.
    ui.textScore = &text(uiObj("textScore", hud, TOP, {0, -230}, {600, 150}), "", 130, INK, true);
    GameObject& badge = uiObj("imgBestScore", hud, TOP, {250, -190}, {170, 60});
    image(badge, BONUS_PINK, 30);
    text(stretched("imgBestScoreLabel", badge), "NEW BEST", 28, Color::White(), true);
    // Hidden only after its image and label are in place.
    badge.SetActive(false);
    ui.imgBestScore = &badge;
    text(uiObj("LabelBestScore", hud, TOP, {-60, -330}, {140, 50}), "BEST", 34, INK);
    ui.textBestScore =
        &text(uiObj("textBestScore", hud, TOP, {50, -330}, {160, 50}), "", 38, INK, true);

    // Coins at the top right; flying coins land on the icon.
    image(uiObj("ImgCoinIcon", hud, TOP_RIGHT, {-250, -90}, {70, 70}), COIN_GOLD, 35);
    ui.textCoinCnt =
        &text(uiObj("textCoinCnt", hud, TOP_RIGHT, {-120, -90}, {180, 80}), "", 52, INK, true);
    ui.textCoinCnt->alignment = Engine::TextAnchor::MiddleLeft;
    // Same anchor, offset and size as "ImgCoinIcon" above. Move the two together, or the flying
    // coins land beside the icon.
    ui.starParent = uiObj("starParent", hud, TOP_RIGHT, {-250, -90}, {70, 70})
                        .GetComponent<Engine::RectTransform>();
    // The same prefab as the coin on the field, so both share one look.
    ui.coin3dObj = SceneContent::MakeCoinPrefab();

    // Score popups, laid out in canvas coordinates.
    GameObject& popups = stretched("CntupScoreParent", hud);
    ui.CntupScoreParent = popups.GetComponent<Engine::RectTransform>();
    ui.CntupScore = makeCntupScorePrefab();

    // The tutorial hint over the play area, with its pressing finger.
    GameObject& hint = uiObj("RectTutorialPlay", hud, CENTER, {0, -360}, {640, 300});
    label("TextTutorialPlay", hint, {0, -110}, {640, 80}, "HOLD TO STRETCH", 48, INK, true);
    GameObject& finger = uiObj("AniTutorialPlay", hint, CENTER, {0, 40}, {140, 140});
    Engine::Image& fingerImg = image(finger, {1, 1, 1, 0.9f}, 70);
    fingerImg.SetSprite("UI/Texture/TutorialFinger");
    auto& fingerAni = finger.AddComponent<Engine::Animator>();
    Engine::Transform* fingerTrs = &finger.GetTransform();
    // Captures the finger's own transform, which lives as long as the animator on the same object.
    fingerAni.AddState("TutorialFinger", 1.2f, true, [fingerTrs](Engine::Animator&, float n) {
        // Presses in the first half and rests in the second. The sine goes 0, 1, 0 over n = 0 to
        // 0.5, so the scale goes 1, 0.7, 1; at n = 0.25, 0.3 seconds in, the finger is smallest.
        // It ends at 1, so the loop has no jump.
        const float press = n < 0.5f ? 1.0f - 0.3f * std::sin(n * 2 * Engine::PI) : 1.0f;
        fingerTrs->SetLocalScale({press, press, 1});
    });
    ui.AniTutorialPlay = &fingerAni;
    hint.SetActive(false);
    ui.RectTutorialPlay = &hint;

    // The black screen and the loading animation; kept over everything (UiController::Start).
    GameObject& black = stretched("DisplayBlack", canvas);
    Engine::Image* blackImg = &image(black, Color::Black());
    auto& blackAni = black.AddComponent<Engine::Animator>();
    // The names speak of the picture, not of the black image: fading in takes the black from
    // opaque to clear, fading out brings it back in half the time.
    blackAni.AddState("BlackFadeIn", 0.5f, false,
                      [blackImg](Engine::Animator&, float n) { setAlpha(blackImg, 1.0f - n); });
    blackAni.AddState("BlackFadeOut", 0.25f, false,
                      [blackImg](Engine::Animator&, float n) { setAlpha(blackImg, n); });
    // Holds full black for as long as it plays. It loops because it has no end of its own.
    blackAni.AddState("BlackStay", 1.0f, true,
                      [blackImg](Engine::Animator&, float) { setAlpha(blackImg, 1.0f); });
    black.SetActive(false);
    ui.DisplayBlack = &black;

    // Hung from the bottom right corner: the centre is 220 to the left and the width 400, which
    // leaves 20 units to the screen's edge.
    GameObject& loading = uiObj("AniNowLoading", canvas, BOTTOM_RIGHT, {-220, 110}, {400, 80});
    Engine::Text* loadingText = &text(loading, "NOW LOADING", 40, Color::White(), true);
    auto& loadingAni = loading.AddComponent<Engine::Animator>();
    loadingAni.AddState("NowLoading", 1.2f, true, [loadingText](Engine::Animator&, float n) {
        // Pulses between 1.0 at n = 0 and 0.1 at n = 0.5, and returns to 1.0 at n = 1, so the loop
        // runs smoothly and the text never vanishes fully.
        loadingText->SetAlpha(0.55f + 0.45f * std::cos(n * 2 * Engine::PI));
    });
    loading.SetActive(false);
    ui.AniNowLoading = &loadingAni;

    ui.RectTransformCanvas = canvas.GetComponent<Engine::RectTransform>();
    // Without a Canvas component the camera reference is set to null, so code using it has to
    // expect that.
    ui.UiCamera = canvasComp ? canvasComp->WorldCamera() : nullptr;
}

// The preview cell of the next cat (drawn like a cell of the collection).
CatPartsController& buildNextCatCell(GameObject& parent) {
    GameObject& cell = uiObj("nextCatController", parent, CENTER, {0, -20}, {230, 280});
    auto& ctr = cell.AddComponent<CatPartsController>();
    ctr.ImgBack = &image(stretched("ImgBack", cell), {0.79f, 0.79f, 0.79f, 1}, 24);
    // The head strip and the name text use the same offset and almost the same size, so the text
    // sits on the strip; created later, it is drawn over it.
    ctr.ImgHead = &image(uiObj("ImgHead", cell, TOP, {0, -30}, {230, 60}), {0, 0.5f, 0, 1}, 24);
    ctr.TextNameAndPrice = &text(uiObj("TextNameAndPrice", cell, TOP, {0, -30}, {220, 60}), "", 36,
                                 Color::White(), true);
    ctr.ImgCat = &image(uiObj("ImgCat", cell, CENTER, {0, -25}, {180, 180}), Color::White());
    // Keeps a cat picture that is not square from being stretched into the 180 by 180 area.
    ctr.ImgCat->preserveAspect = true;
    GameObject& frame = stretched("ImgFrame", cell);
    image(frame, {1, 0.85f, 0.3f, 1}, 24);
    // The frame is kept as an object rather than an image, so it can be switched on and off as a
    // whole.
    frame.SetActive(false);
    ctr.ImgFrame = &frame;
    return ctr;
}

// Builds the stage result dialog. The controller sits on the dialog's root, so it sleeps and wakes
// together with what it shows, unlike the continue dialog's.
ScoreDetailController& buildResultDialog(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = stretched("ScoreDetail", canvas);
    auto& dlg = root.AddComponent<ScoreDetailController>();
    dlg.manager = &manager;
    // Captured by the buttons' handlers. The buttons are descendants of the controller's object,
    // so they do not outlive it.
    ScoreDetailController* d = &dlg;
    // Dims the whole screen and catches touches, so a tap beside the panel does not reach the HUD
    // or the tap area behind.
    image(stretched("ScoreDetailBack", root), DIM, 0, true);
    GameObject& panel = uiObj("ScoreDetailPanel", root, CENTER, {0, 40}, {900, 1200});
    image(panel, PANEL, 48, true);

    dlg.TextStageClear = &label("TextStageClear", panel, {0, 480}, {860, 120}, "", 76, INK, true);
    dlg.TextPercent = &label("TextPercent", panel, {0, 350}, {860, 90}, "", 56, INK);
    image(uiObj("ImgGetCoinIcon", panel, CENTER, {-150, 210}, {100, 100}), COIN_GOLD, 50);
    dlg.TextGetCoin = &label("TextGetCoin", panel, {40, 210}, {300, 130}, "", 96, INK, true);
    dlg.TextGetCoin->alignment = Engine::TextAnchor::MiddleLeft;

    // The coin bonus: the button over its countdown meter.
    GameObject& starMeter = uiObj("StarMeter", panel, CENTER, {0, -60}, {380, 300});
    GameObject& bonusImg = uiObj("ImgBonusBt", starMeter, CENTER, {0, 45}, {340, 160});
    dlg.ImgBonusBt = &image(bonusImg, Color::White(), 80);
    text(stretched("ImgBonusBtLabel", bonusImg), "COIN x2", 60, BONUS_PINK, true);
    // The touch area is an object of its own over the drawn button, which itself lets touches
    // through. The controller can thus switch off tapping while the picture stays visible.
    GameObject& bonusTap = stretched("BtBonusTap", bonusImg);
    image(bonusTap, Color::Clear(), 0, true);
    bonusTap.AddComponent<Engine::Button>().AddListener([d] { d->BtCoinupTap(); });
    dlg.BtBonusTap = &bonusTap;
    dlg.MatPercent = &meter(starMeter, "ImgMetarBack", "ImgMetarMain", {0, -95}, {340, 30},
                            dlg.ImgMetarBack, dlg.ImgMetarMain);
    // Must follow the meter call, which is what sets this pointer.
    dlg.ImgMetarBack->SetColor({0.9f, 0.9f, 0.92f, 1});
    starMeter.SetActive(false);
    dlg.StarMeter = &starMeter;

    GameObject& nextCat = uiObj("ObjNextCat", panel, CENTER, {150, -100}, {260, 340});
    label("TextNextCat", nextCat, {0, 150}, {260, 50}, "NEXT", 38, INK, true);
    dlg.nextCatController = &buildNextCatCell(nextCat);
    // Inactive at first, like the bonus meter and the play button: the controller holds a pointer
    // to each and decides which to show.
    nextCat.SetActive(false);
    dlg.ObjNextCat = &nextCat;

    GameObject& play = button("BtPlay", panel, {0, -470}, {480, 150}, PLAY_GREEN, "PLAY",
                              [d] { d->BtStartTap(); });
    play.SetActive(false);
    dlg.BtPlay = &play;

    // Comes last and hides the entire dialog, whatever the state of its parts. Parts switched off
    // above remain off when the root is shown again, until each is activated itself.
    root.SetActive(false);
    return dlg;
}

ContinueController& buildContinueDialog(GameObject& canvas, GameSceneManager& manager) {
    // The controller stays awake for its countdown; the dialog itself is ContinueMain.
    GameObject& holder = stretched("ContinueDialog", canvas);
    auto& dlg = holder.AddComponent<ContinueController>();
    dlg.manager = &manager;
    ContinueController* c = &dlg;

    // Only this child is shown and hidden. Switching off the holder instead would also stop the
    // controller on it.
    GameObject& main = stretched("ContinueMain", holder);
    image(stretched("ContinueBack", main), DIM, 0, true);
    GameObject& panel = uiObj("ContinuePanel", main, CENTER, {0, 40}, {880, 1040});
    image(panel, PANEL, 48, true);

    dlg.textStagePassed = &label("textStagePassed", panel, {0, 400}, {840, 120}, "", 80, INK, true);
    dlg.TextNowScore = &label("TextNowScore", panel, {0, 210}, {840, 160}, "", 130, INK, true);
    dlg.TextBestScore = &label("TextBestScore", panel, {0, 80}, {840, 70}, "", 50, INK);

    // Its image is tinted by the dialog (white, or dimmed offline); the caption keeps its blue.
    GameObject& yes = button(
        "BtYes", panel, {0, -40}, {580, 170}, Color::White(), "CONTINUE",
        [c] { c->TapContinueYes(); }, CONTINUE_BLUE);
    GameObject& tapArea = stretched("BtYesTapArea", yes);
    image(tapArea, Color::Clear());
    dlg.BtYesTapArea = &tapArea;
    yes.SetActive(false);
    dlg.BtYes = &yes;
    // The meter is a child of the button, so it appears and disappears with it. The button's lower
    // edge is 85 below its centre and the bar's upper edge 105 below, which leaves a gap of 20.
    dlg.matMeter = &meter(yes, "ImgMeterBack", "ImgMeterMain", {0, -120}, {540, 30},
                          dlg.ImgMeterBack, dlg.ImgMeterMain);

    GameObject& no = button("BtNo", panel, {0, -360}, {400, 130}, NO_GREY, "NO THANKS",
                            [c] { c->TapContinueNo(); });
    no.SetActive(false);
    dlg.BtNo = &no;

    // The holder remains active; only the visible part starts hidden.
    main.SetActive(false);
    dlg.ContinueMain = &main;
    return dlg;
}

}  // namespace

// Entry point for these screens. The canvas should already hold the tap area, since whatever is
// added here goes on top of it. BeginBuild and EndBuild enclose the whole construction, so a
// return added in between must still reach EndBuild.
void BuildScreensA(Engine::Scene& scene, GameSceneManager& manager, GameObject& canvas) {
    scene.BeginBuild();
    auto* canvasComp = canvas.GetComponent<Engine::Canvas>();

    // The HUD's controller sits on the canvas so it wakes with the scene.
    auto& ui = GameObject::Create("UiController", canvas).AddComponent<UiController>();
    ui.manager = &manager;
    // Needs the manager's CameraController to be set beforehand; if it is null, the UI's main
    // camera is simply left as it was.
    if (manager.CameraController) ui.MainCamera = manager.CameraController->MainCamera;
    // Built before the dialogs, so as later children of the canvas they lie over the HUD.
    buildHud(canvas, ui, canvasComp);
    ui.scoreDetailCtr = &buildResultDialog(canvas, manager);
    ContinueController& cont = buildContinueDialog(canvas, manager);

    // The result dialog has no entry set here: it is reached through the UiController's
    // scoreDetailCtr.
    manager.UiController = &ui;
    manager.ContinueController = &cont;
    scene.EndBuild();
}

}  // namespace GameScene
