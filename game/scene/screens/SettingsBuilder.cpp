// The settings dialog: the footer button and its switches, the information panel with its tabs.
#include "game/scene/screens/ScreenBuilders.h"

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/screens/DocumentView.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/GameLabels.h"
#include "game/screens/SettingsController.h"

namespace GameScene {

using namespace UiBuild;

// Creates the whole settings tree once and hands its pieces to the SettingsController through that
// controller's public pointers. The footer and the panel are both children of the stretched root,
// and the panel is created second, so it is the later sibling.
void BuildSettings(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = Stretched("SettingsController", canvas);
    auto& set = root.AddComponent<SettingsController>();
    set.manager = &manager;
    // The tap handlers copy this pointer, so they don't depend on this function's locals once it
    // has returned. They do need the controller to live as long as the buttons that call it.
    SettingsController* s = &set;

    // Bottom left: the settings button and, unfolded to its right, the three switches.
    GameObject& footer = UiObject("rectDialog", root, BOTTOM_LEFT, {250, 82}, {0, 0});
    set.rectDialog = &footer;
    GameObject& setting = RoundButton("rectBtSetting", footer, CENTER, {-150, 48}, {160, 160},
                                      FOOTER_BT, "≡", INK, [s] { s->TapBtSetting(); });
    setting.GetTransform().SetLocalScale(
        {SettingsController::BT_IN_SCALE, SettingsController::BT_IN_SCALE, 1});
    set.rectBtSetting = &RectOf(setting);
    // One row of the table below. `field` is the address of a pointer inside the controller, which
    // lets a single loop fill a different member for each button.
    struct Unfold {
        const char* name;
        std::string_view caption;
        std::function<void()> tap;
        Engine::RectTransform** field;
    };
    // The captions and handlers differ, but each button starts at {-150, 48}, the very spot of the
    // settings button. Spreading them out is therefore left to the controller, through the rects
    // stored here.
    const Unfold unfolds[] = {
        {"rectBtSound", "♪", [s] { s->TapBtSound(); }, &set.rectBtSound},
        {"rectBtVib", GameLabels::Get("Vibration"), [s] { s->TapBtVib(); }, &set.rectBtVib},
        {"rectBtInfor", "i", [s] { s->TapBtInfor(); }, &set.rectBtInfor},
        {"rectBtLicense", "©", [s] { s->BtTopLicense(); }, &set.rectBtLicense},
    };
    for (const Unfold& u : unfolds) {
        GameObject& bt = RoundButton(u.name, footer, CENTER, {-150, 48}, {100, 100}, Color::White(),
                                     u.caption, INK, u.tap);
        // Hidden from the start, since all of these buttons would otherwise lie stacked on the
        // settings button and take its touches.
        bt.SetActive(false);
        *u.field = &RectOf(bt);
    }

    // The information panel: four tabs in two rows over the document (wide enough for the
    // longest Japanese name on one line), a close button.
    GameObject& pp = Stretched("rectPP", root);
    // Created before the panel so that it is drawn under it. It catches touches, as does the
    // panel's own image below, so a tap between the tabs goes no further.
    Shade(pp, "rectPPShade");
    GameObject& panel = UiObject("rectPPPanel", pp, CENTER, {0, 0}, {1000, 1640});
    AddImage(panel, PANEL, 48, true);
    using Tab = void (SettingsController::*)();
    // The position in this array is the tab's identity: it decides the grid cell, the object name
    // and the index in `UpperButton`. A reordering here must be matched wherever `UpperButton` is
    // read by index.
    const Tab tabs[] = {&SettingsController::BtTopTerms, &SettingsController::BtTopPrivacy,
                        &SettingsController::BtTopOperation, &SettingsController::BtTopLicense};
    for (int i = 0; i < 4; ++i) {
        // A copy for each pass, captured by value, because the `tabs` array is gone by the time a
        // tap arrives.
        const Tab tab = tabs[i];
        // Fills the grid row by row. For i = 3, col is 1 and row is 1, giving x = -235 + 470 = 235
        // and y = -80 - 110 = -190. The 470 step leaves a gap of 20 between tabs 450 wide.
        const float col = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        GameObject& bt = UiObject("UpperButton_" + std::to_string(i), panel, TOP,
                                  {-235.0f + col * 470.0f, -80.0f - row * 110.0f}, {450, 96});
        AddImage(bt, TAB_BLUE, 24, true);
        bt.AddComponent<Engine::Button>().AddListener([s, tab] { (s->*tab)(); });
        // The tab starts without a caption; only its style is fixed here, and wrapping lets a long
        // name break inside the tab.
        Engine::Text& label = AddText(Stretched("Text", bt), "", 34, Color::White(), true);
        label.wrap = true;
        set.UpperButton.push_back(&bt);
    }
    DocumentView view = BuildDocumentView(panel, "BtInfor", {0, -75}, {920, 1170});
    set.TextPrivacyPolicyList = view.blocks;
    set.DialogScrollbar = view.bar;
    RoundButton("BtClose", panel, BOTTOM, {-160, 80}, {360, 110}, ACCENT_PINK,
                GameLabels::Get("Close"), Color::White(), [s] { s->CloseDialog(); });
    // The panel stays hidden until it is asked for. Switching off `pp` takes the shade along with
    // it, so the closed dialog blocks no touches.
    pp.SetActive(false);
    set.rectPP = &pp;

    // Published last, when every pointer set above is already in place.
    manager.SettingsController = &set;
}

}  // namespace GameScene
