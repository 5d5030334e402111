/*
 * Builds the cat collection, the settings, the tutorial and the legal page as object trees under
 * the canvas. Each builder makes a full-size root, adds a controller to it, creates the panels and
 * buttons, stores pointers to them in the controller's fields, and finally hands the controller to
 * the manager. Button handlers hold a raw pointer to their controller and call its tap methods.
 * Dialogs are built complete and then switched off. The settings and legal panels share a
 * scrolling document view, whose text blocks are restacked whenever their length or visibility
 * changes.
 */
#include "game/scene/ScreensSceneB.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/host/Host.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/CatTemplate.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/LegalController.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TextLoadController.h"
#include "game/screens/TutorialController.h"

namespace GameScene {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// Anchor points as fractions of the parent, with x to the right and y upwards, so {0, 0} is the
// bottom left corner. uiObj uses one such point for both anchor corners.
constexpr Vector2 CENTER{0.5f, 0.5f};
constexpr Vector2 TOP{0.5f, 1.0f};
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};
constexpr Vector2 BOTTOM{0.5f, 0.0f};
constexpr Vector2 BOTTOM_LEFT{0.0f, 0.0f};
constexpr Vector2 BOTTOM_RIGHT{1.0f, 0.0f};

constexpr Color INK{0.27f, 0.25f, 0.3f, 1};
constexpr Color PANEL{1.0f, 0.98f, 0.95f, 1};
// Partly transparent, so the play area stays visible under an open dialog.
constexpr Color DIM{0, 0, 0, 0.55f};
constexpr Color FOOTER_BT{1.0f, 0.98f, 0.95f, 0.95f};
constexpr Color PLAY_GREEN{0.3f, 0.75f, 0.45f, 1};
constexpr Color ACCENT_PINK{0.96f, 0.45f, 0.6f, 1};
constexpr Color BADGE_RED{0.92f, 0.25f, 0.25f, 1};
constexpr Color FRAME_GOLD{1.0f, 0.8f, 0.25f, 1};
constexpr Color TAB_BLUE{0.38f, 0.55f, 0.85f, 1};
constexpr Color TRACK_GREY{0.85f, 0.85f, 0.88f, 1};

// Enough blocks for a document of some 60000 characters.
constexpr int TEXT_BLOCK_NUM = 6;
// Also sets the wrapping estimate of a document: a column 840 wide holds 840 / 30 = 28 em per
// line.
constexpr float DOC_FONT_SIZE = 30.0f;

// Both prefixes are completed with a number that starts at 1, so the cat with index 0 uses
// "Neko/Icon/MyCat_1".
constexpr const char* CAT_ICON_PREFIX = "Neko/Icon/MyCat_";
constexpr const char* CAT_MESH_PREFIX = "Neko/Mesh/MyCat_";

// Makes a child of fixed size. Both anchors are the same point, so the size delta is the real size
// of the object and does not follow the parent; pos is the offset from that point.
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

// Makes a child that fills its parent and follows its size. Used for roots, shades and labels.
GameObject& stretched(const std::string& name, GameObject& parent) {
    GameObject& o = GameObject::Create(name, parent);
    o.SetLayer(Engine::Layers::UI);
    o.AddComponent<Engine::RectTransform>().StretchFull();
    return o;
}

// Dereferences without a check, so the object must already have a RectTransform, as those from
// uiObj, stretched and button do.
Engine::RectTransform& rectOf(GameObject& o) {
    return *o.GetComponent<Engine::RectTransform>();
}

// Only the images that must catch touches do so.
Engine::Image& image(GameObject& o, Color color, float radius = 0, bool catchesTouch = false) {
    auto& img = o.AddComponent<Engine::Image>();
    img.SetColor(color);
    img.cornerRadius = radius;
    img.SetRaycastTarget(catchesTouch);
    return img;
}

// Text does not catch touches, so a caption never takes a tap away from the button under it.
Engine::Text& text(GameObject& o, std::string_view str, float fontSize, Color color = INK,
                   bool bold = false) {
    auto& t = o.AddComponent<Engine::Text>();
    t.SetText(str);
    t.fontSize = fontSize;
    t.SetColor(color);
    t.bold = bold;
    t.SetRaycastTarget(false);
    return t;
}

// A rounded button that takes its touches on its own rectangle, with a centred caption.
GameObject& button(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos,
                   Vector2 size, Color color, std::string_view caption, Color captionColor,
                   std::function<void()> onClick) {
    GameObject& o = uiObj(name, parent, anchor, pos, size);
    // Half of the shorter side as radius gives fully round ends: a button of 520 x 140 gets radius
    // 70, and its caption a font size of 140 * 0.42 = 58.8. The image must catch touches, since
    // the label does not.
    image(o, color, std::min(size.x, size.y) * 0.5f, true);
    o.AddComponent<Engine::Button>().AddListener(std::move(onClick));
    // With an empty caption no label object is made, and the caller can add its own children, as
    // the cat button does with its icon and text.
    if (!caption.empty())
        text(stretched(name + "Label", o), caption, std::min(size.x, size.y) * 0.42f, captionColor,
             true);
    return o;
}

// Full-screen shade under a dialog; it also keeps touches from reaching the play area.
void shade(GameObject& parent, const std::string& name) {
    // Has to be created before the panel of the dialog, so that the panel lies above it and gets
    // its own touches.
    image(stretched(name, parent), DIM, 0, true);
}

// Picks between the two sets of captions; every language other than Japanese gets the English
// ones.
bool japanese() {
    return Engine::Host::SystemLanguage() == TextLoadController::JAPANESE_LANGUAGE;
}

// Stacks a document's text blocks from the top of their scroll content and sizes the
// content, whenever a block's text or visibility changes. The engine does not measure text,
// so a block's height is estimated from its characters and the column width.
class DocumentColumn : public Engine::Component {
  public:
    // Must be filled before Awake, which sizes the two memory lists from it, and must keep its
    // length afterwards, because LateUpdate uses the same index for all three.
    std::vector<Engine::Text*> blocks;
    // The next three pointers may be null: without content the blocks are still stacked but
    // nothing is resized, and without scroll or bar the scroll position is left alone.
    Engine::RectTransform* content = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    Engine::Scrollbar* bar = nullptr;
    // Column width in the same units as the font size; estimateHeight divides one by the other.
    float width = 0;

    void Awake() override {
        // No text has this size, so the first LateUpdate sees a change in each block, even an
        // empty one, and does the first layout.
        lastSize.assign(blocks.size(), SIZE_UNSET);
        lastShown.assign(blocks.size(), 0);
    }
    // Compares byte length and active flag with the values of the last pass, which avoids keeping
    // a copy of long texts. All blocks are visited even after a change is found, so that the
    // memory is up to date for the next pass.
    void LateUpdate() override {
        bool changed = false;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const size_t size = blocks[i]->GetText().size();
            const char shown = blocks[i]->GetGameObject().ActiveSelf() ? 1 : 0;
            if (size != lastSize[i] || shown != lastShown[i]) changed = true;
            lastSize[i] = size;
            lastShown[i] = shown;
        }
        if (changed) relayout();
    }

  private:
    static constexpr size_t SIZE_UNSET = static_cast<size_t>(-1);

    // Estimates the height by adding up character widths in em for each paragraph and rounding up
    // to whole lines. With font size 30 and width 840 a line holds 28 em: 100 ASCII characters
    // make 55 em, so 2 lines. Empty text gives height 0.
    float estimateHeight(const Engine::Text& t) const {
        const float lineHeight = t.fontSize * t.lineSpacing * 1.25f;
        // The lower bound of 1 keeps the divisions below valid when the width is zero or smaller
        // than one character.
        const float perLine = std::max(1.0f, width / t.fontSize);  // in em
        float lines = 0;
        float em = 0;
        const std::string& s = t.GetText();
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '\n') {
                // An empty paragraph has 0 em but still takes up one line, hence the minimum of 1.
                lines += std::max(1.0f, std::ceil(em / perLine));
                em = 0;
            } else if (c < 0x80) {
                // An average for narrow characters; the real width of a letter is not known here.
                em += 0.55f;
            } else if ((c & 0xC0) != 0x80) {
                // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a Japanese
                // character of three bytes counts once, as 1 em.
                em += 1.0f;  // a wide character starts here
            }
        }
        // Counts a last paragraph that has no newline at its end. After a final newline em is 0
        // and no extra line is added.
        if (em > 0) lines += std::ceil(em / perLine);
        return lines * lineHeight;
    }
    // Walks the blocks from the top, gives each its estimated height and places the next one below
    // it. The sum becomes the content height, from which the scroll bar is then updated.
    void relayout() {
        float y = 0;
        for (Engine::Text* t : blocks) {
            auto* rt = t->GetGameObject().GetComponent<Engine::RectTransform>();
            if (!rt) continue;
            // A hidden block takes no room, so the blocks after it move up.
            const float h = t->GetGameObject().ActiveSelf() ? estimateHeight(*t) : 0;
            // y counts downwards from the top while canvas positions grow upwards, hence the minus
            // sign.
            rt->SetAnchoredPosition({0, -y});
            // The blocks are anchored across the whole content width, so a width delta of 0 means
            // as wide as the content.
            rt->SetSizeDelta({0, h});
            y += h;
        }
        if (!content) return;
        content->SetSizeDelta({width, y});
        if (scroll && bar) {
            const float view = scroll->viewport ? scroll->viewport->CanvasRect().height : 0;
            // The handle shows the visible share of the document: a view of 1280 over a content of
            // 3200 gives 0.4. A document that fits, or an empty one, gives 1; the test for y also
            // avoids a division by zero.
            bar->size = y > 0 ? std::min(1.0f, view / y) : 1.0f;
            // The same bar value means another offset once the content height has changed, so the
            // position is applied again.
            scroll->SetVerticalNormalizedPosition(bar->Value());
        }
    }

    // State of the blocks at the last LateUpdate, index by index with blocks.
    std::vector<size_t> lastSize;
    std::vector<char> lastShown;
};

// The parts of a document view that the settings and legal controllers need: the blocks to fill
// and the scroll bar.
struct DocumentView {
    std::vector<Engine::Text*> blocks;
    Engine::Scrollbar* bar = nullptr;
};

// A scrolling column of text blocks with a scroll bar and page buttons (the engine has no
// drag or wheel scrolling).
DocumentView documentView(GameObject& parent, const std::string& prefix, Vector2 pos,
                          Vector2 size) {
    DocumentView view;
    // The renderer clips to a viewport below the scroll rect, so the two are separate.
    GameObject& scrollObj = uiObj(prefix + "Scroll", parent, CENTER, pos, size);
    image(scrollObj, Color::White(), 16);
    auto& scroll = scrollObj.AddComponent<Engine::ScrollRect>();
    GameObject& viewportObj = stretched("Viewport", scrollObj);
    scroll.viewport = &rectOf(viewportObj);

    // Leaves 80 units beside the text. In a view 920 wide the column is 840 wide and, moved 20 to
    // the left of the centre, reaches from 20 to 860, which keeps it clear of the bar at the right
    // edge.
    const float inner = size.x - 80;
    GameObject& content = uiObj("Content", viewportObj, TOP, {-20, 0}, {inner, 0});
    // With the pivot at the top edge the content grows downwards when relayout changes its height,
    // and the first line stays in place.
    rectOf(content).SetPivot({0.5f, 1.0f});
    scroll.content = &rectOf(content);
    for (int i = 0; i < TEXT_BLOCK_NUM; ++i) {
        GameObject& b = GameObject::Create("TextPrivacyPolicyList_" + std::to_string(i), content);
        b.SetLayer(Engine::Layers::UI);
        auto& rt = b.AddComponent<Engine::RectTransform>();
        // Anchored to the top edge over the full width, as relayout expects: it sets just the
        // vertical offset and the height.
        rt.SetAnchors({0, 1}, {1, 1});
        rt.SetPivot({0.5f, 1.0f});
        rt.SetSizeDelta({0, 0});
        Engine::Text& t = text(b, "", DOC_FONT_SIZE, INK);
        t.alignment = Engine::TextAnchor::UpperLeft;
        // Blocks start hidden and so have no height in the layout until they are switched on.
        b.SetActive(false);
        view.blocks.push_back(&t);
    }

    GameObject& barObj =
        uiObj("DialogScrollbar", scrollObj, {1.0f, 0.5f}, {-24, 0}, {24, size.y - 40});
    image(barObj, TRACK_GREY, 12);
    auto& bar = barObj.AddComponent<Engine::Scrollbar>();
    scroll.verticalScrollbar = &bar;
    Engine::ScrollRect* s = &scroll;
    // Dragging the bar moves the text; relayout goes the same way, reading the value of the bar,
    // so the two stay in step.
    bar.onValueChanged = [s](float v) { s->SetVerticalNormalizedPosition(v); };
    view.bar = &bar;

    auto& column = scrollObj.AddComponent<DocumentColumn>();
    // A copy of the list, but the pointers are the same: text set through the controller's list is
    // what the column measures.
    column.blocks = view.blocks;
    column.content = &rectOf(content);
    column.scroll = &scroll;
    column.bar = &bar;
    column.width = inner;

    // A page step is 80% of the view, for example 1024 of 1280, so the last lines read are still
    // visible after a step.
    const float page = size.y * 0.8f;
    // Puts the page buttons 50 below the lower edge of the view: for the settings, -20 - 640 - 50
    // = -710. They sit at the right, which is why CLOSE and Agree are moved to the left of the
    // centre.
    const float below = pos.y - size.y * 0.5f - 50;
    button(prefix + "PageUp", parent, CENTER, {pos.x + size.x * 0.5f - 150, below}, {110, 70},
           TAB_BLUE, "▲", Color::White(), [s, page] { s->ScrollBy(-page); });
    button(prefix + "PageDown", parent, CENTER, {pos.x + size.x * 0.5f - 30, below}, {110, 70},
           TAB_BLUE, "▼", Color::White(), [s, page] { s->ScrollBy(page); });
    return view;
}

// ---- cat collection -------------------------------------------------------------------

CatPartsController& buildCatCell(GameObject& list, CatSelectController& cats, int id) {
    // Three cells per row, 320 apart, filled from the top left. Id 4 gives column 1 and row 1, so
    // the position is (0, 160).
    const int col = id % 3;
    const int row = id / 3;
    GameObject& cell =
        uiObj("CatParts_" + std::to_string(id), list, CENTER,
              {static_cast<float>(col - 1) * 320.0f, 480.0f - row * 320.0f}, {300, 300});
    auto& ctr = cell.AddComponent<CatPartsController>();
    // Larger than the cell of 300 and created before the background, so 12 units show on each side
    // as a golden rim when it is switched on.
    GameObject& frame = uiObj("ImgFrame", cell, CENTER, {0, 0}, {324, 324});
    image(frame, FRAME_GOLD, 40);
    frame.SetActive(false);
    ctr.ImgFrame = &frame;
    // The one image in the cell that catches touches. The button component sits on the cell
    // object, which has no image of its own.
    ctr.ImgBack = &image(stretched("ImgBack", cell), {0.79f, 0.79f, 0.79f, 1}, 28, true);
    ctr.ImgCat = &image(uiObj("ImgCat", cell, CENTER, {0, -28}, {200, 200}), Color::White());
    ctr.ImgCat->preserveAspect = true;
    // Reads the icon list by id, so that list must be complete before the first cell is built.
    ctr.ImgCat->SetSprite(cats.ImgCatList[static_cast<size_t>(id)]);
    ctr.ImgHead = &image(uiObj("ImgHead", cell, TOP, {0, -34}, {300, 68}), INK, 28);
    ctr.TextNameAndPrice = &text(uiObj("TextNameAndPrice", cell, TOP, {0, -34}, {290, 68}), "", 38,
                                 Color::White(), true);
    GameObject& mark = uiObj("ObjTextNew", cell, TOP_RIGHT, {-20, 6}, {110, 52});
    image(mark, ACCENT_PINK, 26);
    text(stretched("ObjTextNewLabel", mark), "NEW", 30, Color::White(), true);
    mark.SetActive(false);
    ctr.ObjTextNew = &mark;
    CatPartsController* c = &ctr;
    cell.AddComponent<Engine::Button>().AddListener([c] { c->TapWork(); });
    return ctr;
}

void buildCatCollection(GameObject& canvas, GameSceneManager& manager, bool ja) {
    GameObject& root = stretched("CatSelectController", canvas);
    auto& cats = root.AddComponent<CatSelectController>();
    cats.manager = &manager;
    CatSelectController* cs = &cats;
    // Fills both lists first, because the footer icon and the cells below read ImgCatList.
    for (int i = 0; i < CatSelectController::CAT_NUM; ++i) {
        const std::string no = std::to_string(i + 1);
        cats.ImgCatList.push_back(CAT_ICON_PREFIX + no);
        // The generated model, or a plain body when the assets were not generated.
        auto mesh = Engine::Mesh::LoadObj(CAT_MESH_PREFIX + no);
        // An entry is added in either case, so the mesh and icon of a cat keep the same index.
        cats.CatMesh.push_back(mesh ? mesh : SceneContent::MakeCatMesh());
    }

    // The footer's open button, bottom centre, with its "affordable" badge.
    GameObject& open = button("BtDialogOpen", root, BOTTOM, {0, 130}, {190, 190}, FOOTER_BT, "",
                              INK, [cs] { cs->TapBtCatDialogOpen(); });
    // The icon does not catch touches, so a tap on it still reaches the button.
    image(uiObj("BtDialogOpenIcon", open, CENTER, {0, 12}, {130, 130}), Color::White())
        .SetSprite(cats.ImgCatList[0]);
    text(uiObj("BtDialogOpenLabel", open, BOTTOM, {0, 26}, {190, 44}), ja ? "ネコ" : "CATS", 32,
         INK, true);
    // The start scale comes from the controller's own constant, so scene and controller cannot
    // drift apart.
    open.GetTransform().SetLocalScale(
        {CatSelectController::BT_IN_SCALE, CatSelectController::BT_IN_SCALE, 1});
    GameObject& badge = uiObj("imgBuyActive", open, TOP_RIGHT, {-22, -22}, {64, 64});
    image(badge, BADGE_RED, 32);
    text(stretched("imgBuyActiveLabel", badge), "!", 44, Color::White(), true);
    badge.SetActive(false);
    cats.BtDialogOpen = &open;
    cats.imgBuyActive = &badge;

    // The dialog: the list of cells or the new-cat announcement, and the play button.
    GameObject& dialog = stretched("CatSelectDialog", root);
    shade(dialog, "CatSelectDialogShade");
    GameObject& panel = uiObj("CatSelectPanel", dialog, CENTER, {0, 0}, {1000, 1700});
    // Catches touches itself, so a tap beside the cells does not go through the panel.
    image(panel, PANEL, 48, true);
    text(uiObj("TextCatSelectTitle", panel, TOP, {0, -80}, {900, 110}),
         ja ? "ネコをえらぶ" : "MY CATS", 64, INK, true);

    GameObject& list = uiObj("rectCatList", panel, CENTER, {0, 0}, {960, 1300});
    // Cells are added in id order, so the position in CatParts is the cat's id.
    for (int i = 0; i < CatSelectController::CAT_NUM; ++i)
        cats.CatParts.push_back(&buildCatCell(list, cats, i));
    cats.rectCatList = &list;

    GameObject& got = uiObj("rectGetCat", panel, CENTER, {0, 40}, {900, 1200});
    text(uiObj("TextGetCatTitle", got, CENTER, {0, 420}, {900, 110}),
         ja ? "あたらしいネコ！" : "NEW CAT!", 76, ACCENT_PINK, true);
    cats.ImgGetCat = &image(uiObj("ImgGetCat", got, CENTER, {0, 20}, {520, 520}), Color::White());
    cats.ImgGetCat->preserveAspect = true;
    cats.TextGetCatName =
        &text(uiObj("TextGetCatName", got, CENTER, {0, -360}, {900, 110}), "", 72, INK, true);
    // The announcement covers the same area as the list and starts hidden, while the list stays
    // switched on inside the closed dialog.
    got.SetActive(false);
    cats.rectGetCat = &got;

    // Belongs to the panel and not to the list or the announcement, so it stays in place whichever
    // of the two is shown.
    button("BtPlay", panel, BOTTOM, {0, 110}, {520, 140}, PLAY_GREEN, "PLAY", Color::White(),
           [cs] { cs->TapBtPlay(); });
    dialog.SetActive(false);
    cats.CatSelectDialog = &dialog;

    manager.CatSelectController = &cats;
}

// ---- settings -------------------------------------------------------------------------

void buildSettings(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = stretched("SettingsController", canvas);
    auto& set = root.AddComponent<SettingsController>();
    set.manager = &manager;
    SettingsController* s = &set;

    // Bottom left: the settings button and, unfolded to its right, the three switches.
    GameObject& footer = uiObj("rectDialog", root, BOTTOM_LEFT, {250, 82}, {0, 0});
    set.rectDialog = &footer;
    GameObject& setting = button("rectBtSetting", footer, CENTER, {-150, 48}, {160, 160}, FOOTER_BT,
                                 "≡", INK, [s] { s->TapBtSetting(); });
    setting.GetTransform().SetLocalScale(
        {SettingsController::BT_IN_SCALE, SettingsController::BT_IN_SCALE, 1});
    set.rectBtSetting = &rectOf(setting);
    // One row per button; field is the address of the controller's pointer that receives the
    // finished button.
    struct Unfold {
        const char* name;
        const char* caption;
        std::function<void()> tap;
        Engine::RectTransform** field;
    };
    const Unfold unfolds[] = {
        {"rectBtSound", "♪", [s] { s->TapBtSound(); }, &set.rectBtSound},
        {"rectBtVib", "VIB", [s] { s->TapBtVib(); }, &set.rectBtVib},
        {"rectBtInfor", "i", [s] { s->TapBtInfor(); }, &set.rectBtInfor},
        {"rectBtLicense", "©", [s] { s->BtTopLicense(); }, &set.rectBtLicense},
    };
    for (const Unfold& u : unfolds) {
        // Each button starts hidden at the position of the settings button. The tap function is
        // passed by value, so the handler does not depend on this local table.
        GameObject& bt = button(u.name, footer, CENTER, {-150, 48}, {100, 100}, Color::White(),
                                u.caption, INK, u.tap);
        bt.SetActive(false);
        *u.field = &rectOf(bt);
    }

    // The information panel: four tabs over the document, a close button.
    GameObject& pp = stretched("rectPP", root);
    shade(pp, "rectPPShade");
    GameObject& panel = uiObj("rectPPPanel", pp, CENTER, {0, 0}, {1000, 1640});
    image(panel, PANEL, 48, true);
    using Tab = void (SettingsController::*)();
    // The order fixes the meaning of UpperButton: its index i belongs to the i-th method here.
    const Tab tabs[] = {&SettingsController::BtTopTerms, &SettingsController::BtTopPrivacy,
                        &SettingsController::BtTopOperation, &SettingsController::BtTopLicense};
    for (int i = 0; i < 4; ++i) {
        const Tab tab = tabs[i];
        GameObject& bt = uiObj("UpperButton_" + std::to_string(i), panel, TOP,
                               {-360.0f + static_cast<float>(i) * 240.0f, -80}, {230, 96});
        image(bt, TAB_BLUE, 24, true);
        // Captures the method pointer by value, since the table is gone when the tap comes.
        bt.AddComponent<Engine::Button>().AddListener([s, tab] { (s->*tab)(); });
        // Built without the button helper, which would make no label for an empty caption; here
        // the label object must exist although it has no text yet.
        Engine::Text& label = text(stretched("Text", bt), "", 30, Color::White(), true);
        label.wrap = true;
        set.UpperButton.push_back(&bt);
    }
    DocumentView view = documentView(panel, "BtInfor", {0, -20}, {920, 1280});
    set.TextPrivacyPolicyList = view.blocks;
    set.DialogScrollbar = view.bar;
    button("BtClose", panel, BOTTOM, {-160, 80}, {360, 110}, ACCENT_PINK, "CLOSE", Color::White(),
           [s] { s->CloseDialog(); });
    pp.SetActive(false);
    set.rectPP = &pp;

    manager.SettingsController = &set;
}

// ---- tutorial -------------------------------------------------------------------------

void buildTutorial(GameObject& canvas, GameSceneManager& manager, bool ja) {
    GameObject& root = stretched("TutorialController", canvas);
    auto& tut = root.AddComponent<TutorialController>();
    tut.manager = &manager;
    TutorialController* t = &tut;

    GameObject& help = button("RectBtHelp", root, BOTTOM_RIGHT, {-110, 130}, {160, 160}, FOOTER_BT,
                              "?", INK, [t] { t->BtTap(); });
    help.GetTransform().SetLocalScale(
        {TutorialController::BT_IN_SCALE, TutorialController::BT_IN_SCALE, 1});
    tut.RectBtHelp = &rectOf(help);

    // Over the play area, without catching touches: the first touch of the play closes it.
    GameObject& panel = uiObj("RectTextTutorial", root, CENTER, {0, 180}, {900, 640});
    image(panel, {1, 1, 1, 0.92f}, 48);
    text(uiObj("TextTutorialTitle", panel, TOP, {0, -80}, {860, 100}),
         ja ? "あそびかた" : "HOW TO PLAY", 60, ACCENT_PINK, true);
    const char* const lines[] = {
        ja ? "① 画面を長押しすると道がのびる" : "1. Hold the screen: the road grows",
        ja ? "② 指をはなすと道がたおれる" : "2. Let go: the road falls forward",
        ja ? "③ 次のブロックに届けばネコが進む" : "3. Reach a block and the cat walks on",
        ja ? "ブロックの中心に届けば PERFECT！" : "Hit a block's centre for a PERFECT!",
    };
    // The first three lines are the steps in order, aligned left; the last is the PERFECT hint,
    // set apart in pink, bold and centred. They lie 100 apart, from -200 to -500 below the top
    // edge.
    for (int i = 0; i < 4; ++i) {
        Engine::Text& line = text(uiObj("TextTutorialLine_" + std::to_string(i), panel, TOP,
                                        {0, -200.0f - static_cast<float>(i) * 100.0f}, {820, 90}),
                                  lines[i], 40, i == 3 ? ACCENT_PINK : INK, i == 3);
        line.alignment = i == 3 ? Engine::TextAnchor::MiddleCenter : Engine::TextAnchor::MiddleLeft;
    }
    panel.SetActive(false);
    tut.RectTextTutorial = &panel;

    manager.TutorialController = &tut;
}

// ---- legal pages ----------------------------------------------------------------------

void buildLegal(GameObject& canvas, GameSceneManager& manager, bool ja) {
    GameObject& root = stretched("LegalController", canvas);
    auto& legal = root.AddComponent<LegalController>();
    legal.manager = &manager;
    LegalController* l = &legal;

    // Starts both inactive and at the controller's hidden position, so switching it on alone does
    // not bring it to its place. Unlike the settings panel it has no close button, just Agree.
    GameObject& page = uiObj("RectDialog", root, CENTER, LegalController::POS_HIDDEN, {1000, 1760});
    image(page, PANEL, 48, true);
    text(uiObj("TextLegalLead", page, TOP, {0, -70}, {920, 90}),
         ja ? "ご利用の前にお読みください" : "Please read before playing", 44, INK, true);
    DocumentView view = documentView(page, "BtLegal", {0, 30}, {920, 1340});
    legal.TextPrivacyPolicyList = view.blocks;
    legal.DialogScrollbar = view.bar;
    legal.BtAgree = &button("BtAgree", page, BOTTOM, {-160, 90}, {440, 130}, PLAY_GREEN,
                            ja ? "同意する" : "Agree", Color::White(), [l] { l->TapBtAgree(); });
    page.SetActive(false);
    legal.RectDialog = &rectOf(page);

    manager.LegalController = &legal;
}

}  // namespace

void BuildScreensB(Engine::Scene& scene, GameSceneManager& manager, GameObject& canvas) {
    // The builders fill the fields of a component after adding it, while DocumentColumn::Awake
    // already reads its block list. All wiring therefore belongs between BeginBuild and EndBuild.
    scene.BeginBuild();
    const bool ja = japanese();
    // Drawn in this order: footer buttons and the tutorial under the dialogs, the legal
    // page over everything of ours.
    buildTutorial(canvas, manager, ja);
    buildSettings(canvas, manager);
    buildCatCollection(canvas, manager, ja);
    buildLegal(canvas, manager, ja);
    scene.EndBuild();
}

}  // namespace GameScene
