// The layout audit: on every screen, in both languages and in the forms that stress it,
// no two visible elements overlap unless the table below says they are meant to stack, and
// every text fits its box without a line broken inside a word. Rectangles are the engine's
// own (RectTransform), text is measured with the UI font and the engine's text layout, so
// it runs headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/windowed/FontAtlas.h"
#include "engine/platform/windowed/TextLayout.h"
#include "engine/platform/windowed/Utf8.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/screens/ContinueController.h"
#include "game/screens/ScoreDetailController.h"
#include "game/screens/UiController.h"
#include "resources/ScreenTour.h"

namespace {

using Engine::Rect;

// Pairs of elements (by object name) drawn one over the other on purpose.
const std::pair<std::string_view, std::string_view> MEANT_TO_STACK[] = {
    {"ImgProgressBack", "ImgStageProgress"},  // the bar over its track
    {"ImgProgressBack", "ImgProgressDotL"},   // the dots over the bar's ends
    {"ImgProgressBack", "ImgProgressDotR"},
    {"ImgStageProgress", "ImgProgressDotL"},
    {"ImgStageProgress", "ImgProgressDotR"},
    {"ImgMetarBack", "ImgMetarMain"},  // meters over their backs
    {"ImgMeterBack", "ImgMeterMain"},
    {"BtYesShadow", "BtYes"},  // raised buttons over their shadows
    {"ImgBonusBtShadow", "ImgBonusBt"},
    {"ImgFrame", "ImgBack"},          // a cat cell over its selection frame
    {"ImgHead", "TextNameAndPrice"},  // a cat cell's name on its head band
    {"ImgBack", "ImgHead"},
    {"ImgBack", "TextNameAndPrice"},
    {"ImgBack", "ImgCat"},
    {"ImgFrame", "ImgHead"},
    {"ImgFrame", "TextNameAndPrice"},
    {"ImgFrame", "ImgCat"},
    {"starParent", "ImgCoinIcon"},         // flying coins land on the coin icon
    {"BtDialogOpenIcon", "imgBuyActive"},  // the "affordable" badge on the cat button's corner
};
// Drawn over whatever lies under them, with all they hold: the header's tinted band, the
// score popups that float over the field and the HUD, and the legal page, which covers the
// game until it is agreed to.
const std::string_view OVER_ANYTHING[] = {"RectBackGroundColorAlpha", "TextGetScore", "RectDialog"};
// Long documents wrap as body text; only their labels must not break inside a word.
constexpr std::string_view DOCUMENT_BLOCK = "TextPrivacyPolicyList_";

bool pairStacks(std::string_view a, std::string_view b) {
    for (auto [x, y] : MEANT_TO_STACK)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

// An element stacks with another when the table pairs them or any of their holders (a
// button's shadow stacks with the button's caption too), or when either lies in something
// drawn over anything.
bool stacks(const Engine::GameObject& a, const Engine::GameObject& b) {
    auto chain = [](const Engine::GameObject& o) {
        std::vector<std::string_view> names;
        for (const Engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
            names.push_back(t->GetGameObject().Name());
        return names;
    };
    const auto ca = chain(a), cb = chain(b);
    for (auto x : ca)
        for (auto y : cb)
            if (pairStacks(x, y)) return true;
    for (auto n : OVER_ANYTHING)
        for (const auto& c : {ca, cb})
            if (std::find(c.begin(), c.end(), n) != c.end()) return true;
    return false;
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

struct Element {
    Engine::GameObject* obj;
    Rect rect;  // in canvas units, clipped by the scroll view it lies in
    const Engine::Text* text;
};

std::string pathOf(const Engine::GameObject& o) {
    std::string p = o.Name();
    for (const Engine::Transform* t = o.GetTransform().Parent(); t; t = t->Parent())
        p = t->GetGameObject().Name() + "/" + p;
    return p;
}

bool isAncestor(const Engine::GameObject& a, const Engine::GameObject& b) {
    for (const Engine::Transform* t = b.GetTransform().Parent(); t; t = t->Parent())
        if (&t->GetGameObject() == &a) return true;
    return false;
}

class LayoutAudit : public GameTest::ScreenTour {
  protected:
    void SetUp() override {
        ScreenTour::SetUp();
        std::string why;
        for (const char* name : {"Font/ipagp", "Font/catroad-gothic"})
            if (auto file = Engine::Resources::Locate(name, {".ttf", ".otf"}))
                if (font.Load(*file, why)) break;
        ASSERT_TRUE(font.Loaded()) << "no UI font in the build's resources";
    }

    // Audits what is on screen now; problems are collected under the screen's name.
    void Audit(const std::string& screen) {
        ++audited;
        std::vector<Element> shown;
        Engine::GameObject* canvas = Engine::GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        const Engine::Vector2 size = canvas->GetComponent<Engine::Canvas>()->CanvasSize();
        collect(*canvas, 1.0f, {0, 0, size.x, size.y}, nullptr, size, shown);
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].text) checkText(screen, shown[i]);
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Element &a = shown[i], &b = shown[j];
                if (a.obj == b.obj || isAncestor(*a.obj, *b.obj)) continue;
                const Rect o = intersect(a.rect, b.rect);
                if (o.width < 1.5f || o.height < 1.5f) continue;
                if (stacks(*a.obj, *b.obj)) continue;
                problems.push_back(screen + ": " + pathOf(*a.obj) + " and " + pathOf(*b.obj) +
                                   " overlap");
            }
        }
    }

    void ExpectNoProblems(int atLeast) {
        EXPECT_GE(audited, atLeast);
        std::string all;
        std::set<std::string> seen;
        for (const std::string& p : problems)
            if (seen.insert(p).second) all += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << all;
    }

    std::vector<std::string> problems;
    int audited = 0;

  private:
    // Visible elements in drawing order. A full-screen image (a dialog's shade, the black
    // screen) hides everything drawn before it, so the list starts again after it.
    void collect(Engine::GameObject& o, float alpha, Rect clip,
                 const Engine::RectTransform* viewport, Engine::Vector2 canvasSize,
                 std::vector<Element>& out) {
        if (!o.ActiveSelf()) return;
        auto* rt = o.GetComponent<Engine::RectTransform>();
        if (auto* g = o.GetComponent<Engine::CanvasGroup>()) alpha *= g->alpha;
        if (alpha <= 0.02f || !rt) return;
        if (viewport == rt) clip = intersect(clip, rt->CanvasRect());
        if (auto* scroll = o.GetComponent<Engine::ScrollRect>()) viewport = scroll->viewport;
        const Rect r = intersect(rt->CanvasRect(), clip);
        for (const auto& c : o.Components()) {
            auto* g = dynamic_cast<Engine::Graphic*>(c.get());
            if (!g || !c->Enabled()) continue;
            float a = g->GetColor().a * alpha;
            auto* text = dynamic_cast<Engine::Text*>(g);
            if (auto* img = dynamic_cast<Engine::Image*>(g))
                if (const Engine::Material* m = img->MaterialIfAny()) a *= m->GetColor().a;
            if (a <= 0.02f || (text && text->GetText().empty())) continue;
            if (r.width <= 0.5f || r.height <= 0.5f) continue;
            if (!text && r.width >= canvasSize.x - 1 && r.height >= canvasSize.y - 1) {
                out.clear();
                continue;
            }
            out.push_back({&o, r, text});
        }
        for (Engine::Transform* ch : o.GetTransform().Children())
            collect(ch->GetGameObject(), alpha, clip, viewport, canvasSize, out);
    }

    void checkText(const std::string& screen, const Element& e) {
        const Engine::Text& t = *e.text;
        auto* rt = e.obj->GetComponent<Engine::RectTransform>();
        const Rect box = rt->CanvasRect();
        const float scale = std::fabs(e.obj->GetTransform().LossyScale().y);
        Engine::TextLayoutParams p;
        p.width = box.width;
        p.height = box.height;
        p.fontSize = t.fontSize * scale;
        p.lineSpacing = t.lineSpacing;
        p.alignment = t.alignment;
        p.wrap = t.wrap;
        layout.Run(t.GetText(), font, p);
        const std::string where =
            screen + ": " + pathOf(*e.obj) + " \"" + t.GetText().substr(0, 40) + "\"";
        const bool document = e.obj->Name().rfind(DOCUMENT_BLOCK, 0) == 0;
        // The glyphs' ink reaches a little past the line box; half a line of slack below.
        const float height = layout.LineHeight() * static_cast<float>(layout.LineCount());
        if (height > box.height + layout.LineHeight() * 0.25f)
            problems.push_back(where + ": " + std::to_string(layout.LineCount()) +
                               " lines do not fit " + std::to_string(static_cast<int>(box.height)) +
                               " high");
        for (int i = 0; i < layout.LineCount(); ++i)
            if (layout.LineWidth(i) > box.width + 1)
                problems.push_back(where + ": a line is wider than its box");
        if (document) return;
        // A line the layout broke (not the text) must break at a blank.
        std::vector<std::pair<uint32_t, bool>> cps;  // code point, follows a line break
        bool afterBreak = false;
        const std::string& s = t.GetText();
        for (size_t pos = 0; pos < s.size();) {
            uint32_t cp = Engine::Utf8::Next(s, pos);
            if (cp == '\r' || cp == '\n') {
                afterBreak = true;
                continue;
            }
            cps.push_back({cp, afterBreak});
            afterBreak = false;
        }
        const auto& glyphs = layout.Glyphs();
        for (size_t k = 1; k < glyphs.size() && k < cps.size(); ++k) {
            if (glyphs[k].y == glyphs[k - 1].y || cps[k].second) continue;
            const bool blank = glyphs[k - 1].codepoint == ' ' || glyphs[k].codepoint == ' ' ||
                               glyphs[k - 1].codepoint == 0x3000 || glyphs[k].codepoint == 0x3000;
            if (!blank) problems.push_back(where + ": a line breaks inside a word");
        }
    }

    Engine::FontAtlas font;
    Engine::TextLayout layout;
};

class LayoutAuditTour : public LayoutAudit, public ::testing::WithParamInterface<const char*> {};

// Every screen a player meets, in each language.
TEST_P(LayoutAuditTour, EveryScreenOfAPlaythrough) {
    ASSERT_TRUE(Tour(GetParam(), [this](const std::string& screen) { Audit(screen); }));
    ExpectNoProblems(10);
}

// The forms that stress the layout: the longest numbers, each form of each dialog.
TEST_P(LayoutAuditTour, TheLongestNumbersAndEveryDialogForm) {
    Engine::Host::SetLanguage(GetParam());
    SetPref("userHaveCoinNum", 99999);
    SetPref("userBestScorePt", 5);
    BootAgreed(999);
    Run(0.5f);
    auto& ui = *Manager().UiController;
    ui.ScoreRenew("99999");
    ui.CoinRenew(99999);
    ui.NowStageNoDraw("999");
    ui.NextStageNoDraw("1000");
    Run(0.2f);
    Audit("HUD at stage 999, 99,999 coins, a new best");

    auto& result = *ui.scoreDetailCtr;
    const struct {
        const char* form;
        int coins;
        int catsTaken;  // 11 bought: no next cat to show
    } results[] = {{"result, coin bonus and next cat", 99, 0},
                   {"result, coin bonus, no next cat", 99, 11},
                   {"result, no coins", 0, 0}};
    for (const auto& r : results) {
        SetPref("userTakeCatNum", r.catsTaken);
        ui.DispDetailResult(true, 100, r.coins);
        Run(result.waitTime * 0.25f + r.coins * 0.1f + 1.0f);
        Audit(r.form);
        if (r.coins > 0) {
            ui.StarBonusAfterWork(false);
            Run(0.5f);
            Audit(std::string(r.form) + ", offer declined");
        }
        ui.DispDetailResult(false, 0, 0);
        Run(0.1f);
    }

    auto& cont = *Manager().ContinueController;
    const struct {
        const char* form;
        bool offer, online;
    } continues[] = {{"continue offer", true, true},
                     {"continue offer offline", true, false},
                     {"no continue: score and best", false, true}};
    for (const auto& c : continues) {
        cont.DialogOpen(4, 9, c.offer, c.online);
        Run(2.0f);
        Audit(c.form);
        cont.DialogClose();
        Run(0.1f);
    }
    ExpectNoProblems(9);
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutAuditTour, ::testing::Values("en", "ja"));

// The audit itself: an overlap, a text too long for its box and a word broken in two are
// each found.
TEST_F(LayoutAudit, FindsOverlapsOverflowsAndBrokenWords) {
    BootAgreed();
    Run(0.5f);
    auto* score = Engine::GameObject::Find("textScore");
    auto* best = Engine::GameObject::Find("LabelBestScore");
    ASSERT_TRUE(score && best);
    Audit("as built");
    ASSERT_TRUE(problems.empty()) << problems.front();

    best->GetComponent<Engine::RectTransform>()->SetAnchoredPosition(
        score->GetComponent<Engine::RectTransform>()->AnchoredPosition());
    Audit("moved");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("overlap"), std::string::npos) << problems[0];
    problems.clear();

    auto* text = best->GetComponent<Engine::Text>();
    best->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({-500, -800});
    text->SetText("BESTBESTBESTBEST");
    Audit("long word");
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_NE(all.find("inside a word"), std::string::npos) << all;
    EXPECT_NE(all.find("do not fit"), std::string::npos) << all;
}

}  // namespace
