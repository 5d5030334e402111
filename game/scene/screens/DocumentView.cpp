/*
 * Builds a scrolling document from a fixed set of text blocks and keeps it laid out as their
 * contents change. BuildDocumentView creates the objects and returns pointers to the blocks and
 * the bar, through which the owner fills in the text. DocumentColumn checks the blocks each frame
 * and, on a change, stacks them again, resizes the content and adjusts the bar. The bar and the
 * page buttons both move the same ScrollRect.
 */
#include "game/scene/screens/DocumentView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/scene/screens/UiBuilding.h"

namespace GameScene {

using namespace UiBuild;

namespace {

// Enough blocks for a document of some 60000 characters.
constexpr int TEXT_BLOCK_NUM = 6;
constexpr float DOC_FONT_SIZE = 30.0f;

// Stacks a document's text blocks from the top of their scroll content and sizes the
// content, whenever a block's text or visibility changes. The engine does not measure text,
// so a block's height is estimated from its characters and the column width.
class DocumentColumn : public Engine::Component {
  public:
    std::vector<Engine::Text*> blocks;
    Engine::RectTransform* content = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    Engine::Scrollbar* bar = nullptr;
    float width = 0;

    // The block list has to be complete before this runs, because both arrays are sized from it
    // and LateUpdate indexes them by block.
    void Awake() override {
        lastSize.assign(blocks.size(), SIZE_UNSET);
        lastShown.assign(blocks.size(), 0);
    }
    // Goes through all the blocks even after finding a change, so each stored state is current and
    // one relayout covers several changes in a frame.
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
    // No real text has this length, so the first LateUpdate sees a change and does the initial
    // layout.
    static constexpr size_t SIZE_UNSET = static_cast<size_t>(-1);

    // Adds up character widths in em and wraps each paragraph by division. With width 840 and font
    // size 30 a line holds 28 em, so 100 ASCII characters make 55 em and count as two lines.
    float estimateHeight(const Engine::Text& t) const {
        const float lineHeight = t.fontSize * t.lineSpacing * 1.25f;
        // The floor of one em keeps the divisions below valid when width is zero or smaller than
        // the font size.
        const float perLine = std::max(1.0f, width / t.fontSize);  // in em
        float lines = 0;
        float em = 0;
        const std::string& s = t.GetText();
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == '\n') {
                // The minimum of one gives an empty line its height.
                lines += std::max(1.0f, std::ceil(em / perLine));
                em = 0;
            } else if (c < 0x80) {
                em += 0.55f;
            } else if ((c & 0xC0) != 0x80) {
                // UTF-8 continuation bytes fail the test above, so a three-byte character adds one
                // em and not three.
                em += 1.0f;  // a wide character starts here
            }
        }
        // Covers a last paragraph without a newline. Empty text stays at zero lines and takes no
        // height.
        if (em > 0) lines += std::ceil(em / perLine);
        return lines * lineHeight;
    }
    void relayout() {
        float y = 0;
        for (Engine::Text* t : blocks) {
            auto* rt = t->GetGameObject().GetComponent<Engine::RectTransform>();
            if (!rt) continue;
            // A hidden block gets no height, so the blocks after it move up and leave no gap.
            const float h = t->GetGameObject().ActiveSelf() ? estimateHeight(*t) : 0;
            // y counts downwards while anchored positions grow upwards, hence the minus. After a
            // block 300 high the next one sits at -300.
            rt->SetAnchoredPosition({0, -y});
            rt->SetSizeDelta({0, h});
            y += h;
        }
        if (!content) return;
        content->SetSizeDelta({width, y});
        if (scroll && bar) {
            const float view = scroll->viewport ? scroll->viewport->CanvasRect().height : 0;
            // The handle covers the visible share of the document: a view of 1340 over a content
            // of 5360 gives 0.25. Empty or short documents give 1.
            bar->size = y > 0 ? std::min(1.0f, view / y) : 1.0f;
            // The same normalized position means another offset once the height has changed, so
            // the bar's value is applied again.
            scroll->SetVerticalNormalizedPosition(bar->Value());
        }
    }

    std::vector<size_t> lastSize;
    std::vector<char> lastShown;
};

}  // namespace

DocumentView BuildDocumentView(GameObject& parent, const std::string& prefix, Vector2 pos,
                               Vector2 size) {
    DocumentView view;
    // The renderer clips to a viewport below the scroll rect, so the two are separate.
    GameObject& scrollObj = UiObject(prefix + "Scroll", parent, CENTER, pos, size);
    AddImage(scrollObj, Color::White(), 16);
    auto& scroll = scrollObj.AddComponent<Engine::ScrollRect>();
    GameObject& viewportObj = Stretched("Viewport", scrollObj);
    scroll.viewport = &RectOf(viewportObj);

    const float inner = size.x - 80;
    // For a size of 920 the text is 840 wide and shifted 20 to the left, which leaves 20 free on
    // the left and 60 on the right for the bar.
    GameObject& content = UiObject("Content", viewportObj, TOP, {-20, 0}, {inner, 0});
    // With the pivot at the top edge, a change of height extends the content downwards and the
    // first line stays in place.
    RectOf(content).SetPivot({0.5f, 1.0f});
    scroll.content = &RectOf(content);
    for (int i = 0; i < TEXT_BLOCK_NUM; ++i) {
        GameObject& b = GameObject::Create("TextPrivacyPolicyList_" + std::to_string(i), content);
        b.SetLayer(Engine::Layers::UI);
        auto& rt = b.AddComponent<Engine::RectTransform>();
        // Anchored to both sides of the content, so a width delta of zero means the full column
        // width; relayout relies on this.
        rt.SetAnchors({0, 1}, {1, 1});
        rt.SetPivot({0.5f, 1.0f});
        rt.SetSizeDelta({0, 0});
        Engine::Text& t = AddText(b, "", DOC_FONT_SIZE, INK);
        t.alignment = Engine::TextAnchor::UpperLeft;
        b.SetActive(false);
        view.blocks.push_back(&t);
    }

    GameObject& barObj =
        UiObject("DialogScrollbar", scrollObj, {1.0f, 0.5f}, {-24, 0}, {24, size.y - 40});
    AddImage(barObj, TRACK_GREY, 12);
    auto& bar = barObj.AddComponent<Engine::Scrollbar>();
    GameObject& handle = UiObject("Handle", barObj, CENTER, {0, 0}, {0, 0});
    AddImage(handle, TAB_BLUE, 12);
    bar.handleRect = &RectOf(handle);
    scroll.verticalScrollbar = &bar;
    Engine::ScrollRect* s = &scroll;
    bar.onValueChanged = [s](float v) { s->SetVerticalNormalizedPosition(v); };
    view.bar = &bar;

    auto& column = scrollObj.AddComponent<DocumentColumn>();
    // This copies the list, so it has to follow the loop that fills it.
    column.blocks = view.blocks;
    column.content = &RectOf(content);
    column.scroll = &scroll;
    column.bar = &bar;
    column.width = inner;

    // A page is four fifths of the view, 1072 for a height of 1340, so some lines stay visible
    // across a jump.
    const float page = size.y * 0.8f;
    // The centre line of the buttons; at 70 high their top edge is 15 below the scroll area.
    const float below = pos.y - size.y * 0.5f - 50;
    RoundButton(prefix + "PageUp", parent, CENTER, {pos.x + size.x * 0.5f - 150, below}, {110, 70},
                TAB_BLUE, "▲", Color::White(), [s, page] { s->ScrollBy(-page); });
    RoundButton(prefix + "PageDown", parent, CENTER, {pos.x + size.x * 0.5f - 30, below}, {110, 70},
                TAB_BLUE, "▼", Color::White(), [s, page] { s->ScrollBy(page); });
    return view;
}

}  // namespace GameScene
