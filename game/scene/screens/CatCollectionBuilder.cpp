// The cat collection: the footer button with its badge, the list of cells, the new-cat
// announcement.
#include "game/scene/screens/ScreenBuilders.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play_field/GameSceneManager.h"
#include "game/scene/CatTemplate.h"
#include "game/scene/screens/UiBuilding.h"
#include "game/screens/CatPartsController.h"
#include "game/screens/CatSelectController.h"
#include "game/screens/GameLabels.h"

namespace GameScene {

using namespace UiBuild;

namespace {

// Files are numbered from 1 and cat ids from 0, so id 0 reads the paths ending in MyCat_1.
constexpr const char* CAT_ICON_PREFIX = "Neko/Icon/MyCat_";
constexpr const char* CAT_MESH_PREFIX = "Neko/Mesh/MyCat_";

// Builds one cell and leaves the controller to fill in the name, price and colours through the
// pointers set here. ImgCatList must already hold an entry for id, because the sprite is looked up
// by index without a check.
CatPartsController& buildCatCell(GameObject& list, CatSelectController& cats, int id) {
    // Three cells to a row, filled left to right and then downwards. Id 4 gives col 1 and row 1,
    // so it sits at x 0, y 160; the 320 step leaves 20 between cells 300 wide.
    const int col = id % 3;
    const int row = id / 3;
    GameObject& cell =
        UiObject("CatParts_" + std::to_string(id), list, CENTER,
                 {static_cast<float>(col - 1) * 320.0f, 480.0f - row * 320.0f}, {300, 300});
    auto& ctr = cell.AddComponent<CatPartsController>();
    // At 324 against the cell's 300, the frame reaches 12 units beyond it on each side.
    GameObject& frame = UiObject("ImgFrame", cell, CENTER, {0, 0}, {324, 324});
    AddImage(frame, FRAME_GOLD, 40);
    frame.SetActive(false);
    ctr.ImgFrame = &frame;
    ctr.ImgBack = &AddImage(Stretched("ImgBack", cell), {0.79f, 0.79f, 0.79f, 1}, 28, true);
    ctr.ImgCat = &AddImage(UiObject("ImgCat", cell, CENTER, {0, -28}, {200, 200}), Color::White());
    ctr.ImgCat->preserveAspect = true;
    ctr.ImgCat->SetSprite(cats.ImgCatList[static_cast<size_t>(id)]);
    ctr.ImgHead = &AddImage(UiObject("ImgHead", cell, TOP, {0, -34}, {300, 68}), INK, 28);
    ctr.TextNameAndPrice = &AddText(UiObject("TextNameAndPrice", cell, TOP, {0, -34}, {290, 68}),
                                    "", 38, Color::White(), true);
    GameObject& mark = UiObject("ObjTextNew", cell, TOP_RIGHT, {-20, 6}, {110, 52});
    AddImage(mark, ACCENT_PINK, 26);
    AddText(Stretched("ObjTextNewLabel", mark), GameLabels::Get("NewMark"), 30, Color::White(),
            true);
    mark.SetActive(false);
    ctr.ObjTextNew = &mark;
    // The listener keeps this pointer by value, so the controller has to live as long as the
    // button; both sit on the same cell.
    CatPartsController* c = &ctr;
    cell.AddComponent<Engine::Button>().AddListener([c] { c->TapWork(); });
    return ctr;
}

}  // namespace

// Fills the controller's lists first, then builds the footer button and the dialog that use them,
// and registers the controller with the manager last.
void BuildCatCollection(GameObject& canvas, GameSceneManager& manager) {
    GameObject& root = Stretched("CatSelectController", canvas);
    auto& cats = root.AddComponent<CatSelectController>();
    cats.manager = &manager;
    CatSelectController* cs = &cats;
    // This must come before the footer icon, which reads entry 0, and before the cells, which read
    // the entry of their own id.
    for (int i = 0; i < CatSelectController::CAT_NUM; ++i)
        cats.ImgCatList.push_back(CAT_ICON_PREFIX + std::to_string(i + 1));
    // Gives each id a slot up front, so CatMesh can be indexed by cat id. No model is loaded here;
    // the loader below is only stored.
    cats.CatMesh.resize(CatSelectController::CAT_NUM);
    // Takes the zero-based id, unlike the file names, and captures nothing, so it can be called
    // long after this function has returned.
    cats.catMeshLoader = [](int id) {
        // The generated model, or a plain body when the assets were not generated.
        auto mesh = Engine::Mesh::LoadObj(CAT_MESH_PREFIX + std::to_string(id + 1));
        return mesh ? mesh : SceneContent::MakeCatMesh();
    };

    // The footer's open button, bottom centre, with its "affordable" badge.
    GameObject& open = RoundButton("BtDialogOpen", root, BOTTOM, {0, 130}, {190, 190}, FOOTER_BT,
                                   "", INK, [cs] { cs->TapBtCatDialogOpen(); });
    AddImage(UiObject("BtDialogOpenIcon", open, CENTER, {0, 20}, {120, 120}), Color::White())
        .SetSprite(cats.ImgCatList[0]);
    AddText(UiObject("BtDialogOpenLabel", open, BOTTOM, {0, 26}, {190, 44}),
            GameLabels::Get("Cats"), 32, INK, true);
    // The scale applies to the whole button, so the icon, the label and the badge added below
    // shrink or grow with it.
    open.GetTransform().SetLocalScale(
        {CatSelectController::BT_IN_SCALE, CatSelectController::BT_IN_SCALE, 1});
    GameObject& badge = UiObject("imgBuyActive", open, TOP_RIGHT, {-22, -22}, {64, 64});
    AddImage(badge, BADGE_RED, 32);
    AddText(Stretched("imgBuyActiveLabel", badge), "!", 44, Color::White(), true);
    badge.SetActive(false);
    cats.BtDialogOpen = &open;
    cats.imgBuyActive = &badge;

    // The dialog: the list of cells or the new-cat announcement, and the play button.
    GameObject& dialog = Stretched("CatSelectDialog", root);
    Shade(dialog, "CatSelectDialogShade");
    GameObject& panel = UiObject("CatSelectPanel", dialog, CENTER, {0, 0}, {1000, 1700});
    AddImage(panel, PANEL, 48, true);
    AddText(UiObject("TextCatSelectTitle", panel, TOP, {0, -80}, {900, 110}),
            GameLabels::Get("MyCats"), 64, INK, true);

    // The list and the announcement share the middle of the panel and would overlap, so the list
    // starts shown and the announcement hidden.
    GameObject& list = UiObject("rectCatList", panel, CENTER, {0, 0}, {960, 1300});
    for (int i = 0; i < CatSelectController::CAT_NUM; ++i)
        cats.CatParts.push_back(&buildCatCell(list, cats, i));
    cats.rectCatList = &list;

    GameObject& got = UiObject("rectGetCat", panel, CENTER, {0, 40}, {900, 1200});
    AddText(UiObject("TextGetCatTitle", got, CENTER, {0, 420}, {900, 110}),
            GameLabels::Get("NewCat"), 76, ACCENT_PINK, true);
    cats.ImgGetCat =
        &AddImage(UiObject("ImgGetCat", got, CENTER, {0, 20}, {520, 520}), Color::White());
    cats.ImgGetCat->preserveAspect = true;
    cats.TextGetCatName =
        &AddText(UiObject("TextGetCatName", got, CENTER, {0, -360}, {900, 110}), "", 72, INK, true);
    got.SetActive(false);
    cats.rectGetCat = &got;

    // Placed on the panel and not in the list or the announcement, so it stays whichever of the
    // two is shown.
    RoundButton("BtPlay", panel, BOTTOM, {0, 110}, {520, 140}, PLAY_GREEN, GameLabels::Get("Play"),
                Color::White(), [cs] { cs->TapBtPlay(); });
    // Only the dialog is switched off. The root stays active, since it carries the controller and
    // the footer button that opens the dialog.
    dialog.SetActive(false);
    cats.CatSelectDialog = &dialog;

    manager.CatSelectController = &cats;
}

}  // namespace GameScene
