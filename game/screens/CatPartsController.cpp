/*
 * Draws one cat cell from a stored state and passes taps on to the CatSelectController. Init gives
 * the cell its record and its owner, StateRenew sets the state, and DisplayNenew then turns that
 * state into colours, text and marks by way of a lookup table. A tap is judged by the same stored
 * state, so what the player sees and what a tap does agree only if DisplayNenew follows each
 * StateRenew. The colour strings go through a small parser that answers with a clear colour for
 * bad input.
 */
#include "game/screens/CatPartsController.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/CatSelectController.h"

namespace GameScene {

namespace {

// Returns 0 to 15, or -1 for anything that isn't a hex digit; callers must test for that before
// doing arithmetic with it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Everything that varies with the state. The views point at the class's constant strings, so a
// Look can be copied and returned freely.
struct Look {
    std::string_view back;
    std::string_view head;
    bool showPrice;
    bool frame;
    bool newMark;
};

Look lookOf(CatPartsController::DisplayType state) {
    using D = CatPartsController::DisplayType;
    using C = CatPartsController;
    // There is no default case, which lets compilers warn when a new state is added but not
    // handled.
    switch (state) {
        case D::Sale:
            return {C::COLOR_BACK_SALE, C::COLOR_HEAD_SALE, true, false, true};
        case D::NotBuy:
            return {C::COLOR_BACK_NOT_BUY, C::COLOR_HEAD_NOT_BUY, true, false, false};
        case D::Take:
            return {C::COLOR_BACK_TAKE, C::COLOR_HEAD_TAKE, false, false, false};
        case D::Equip:
            return {C::COLOR_BACK_EQUIP, C::COLOR_HEAD_EQUIP, false, true, false};
        case D::Next:
            return {C::COLOR_BACK_NEXT, C::COLOR_HEAD_NEXT, true, false, false};
    }
    // Reached only by a value outside the enum, such as a bad cast; it is drawn like NotBuy.
    return {C::COLOR_BACK_NOT_BUY, C::COLOR_HEAD_NOT_BUY, true, false, false};
}

}  // namespace

const char* DisplayTypeName(CatPartsController::DisplayType type) {
    switch (type) {
        case CatPartsController::DisplayType::Sale:
            return "Sale";
        case CatPartsController::DisplayType::NotBuy:
            return "NotBuy";
        case CatPartsController::DisplayType::Take:
            return "Take";
        case CatPartsController::DisplayType::Equip:
            return "Equip";
        case CatPartsController::DisplayType::Next:
            return "Next";
    }
    return "";
}

// Copies the record, so later changes to the owner's list don't reach this cell. The "new" mark is
// hidden at once because no state has been drawn yet.
void CatPartsController::Init(const GameScene::CatData& setData, CatSelectController* manager) {
    catData = setData;
    catDialogManager = manager;
    if (ObjTextNew) ObjTextNew->SetActive(false);
}

// Only stores the state. The owner may call it several times in a row and pay for one redraw at
// the end.
void CatPartsController::StateRenew(DisplayType setState) {
    nowState = setState;
}

void CatPartsController::DisplayNenew() {
    const Look look = lookOf(nowState);
    if (TextNameAndPrice) {
        TextNameAndPrice->SetColor(Engine::Color::White());
        // The one text field shows either price or name: a price of 500 reads "★500", while an
        // owned or equipped cat shows its name.
        if (look.showPrice) {
            std::string label(PRICE_MARK);
            label += fmt::format_int(catData.Price).c_str();
            TextNameAndPrice->SetText(label);
        } else {
            TextNameAndPrice->SetText(catData.CatName);
        }
    }
    if (ImgBack) ImgBack->SetColor(hexColorConvart(look.back));
    if (ImgHead) ImgHead->SetColor(hexColorConvart(look.head));
    if (ImgFrame) ImgFrame->SetActive(look.frame);
    if (ObjTextNew) ObjTextNew->SetActive(look.newMark);
}

// Sale buys and Take equips. Both calls redraw the list before they return, which can change this
// cell's `nowState`, so nothing after them should rely on the state that was switched on.
void CatPartsController::TapWork() {
    if (!catDialogManager) return;
    switch (nowState) {
        case DisplayType::Sale:
            catDialogManager->RecieveCatBuy(catData.CID);
            break;
        case DisplayType::Take:
            catDialogManager->RecieveCatEquip(catData.CID);
            break;
        case DisplayType::NotBuy:
        case DisplayType::Equip:
        case DisplayType::Next:
            break;
    }
}

void CatPartsController::CatImgRenew(int32_t cId) {
    // An id without a picture leaves the present sprite alone instead of blanking it.
    if (!ImgCat || !catDialogManager || cId < 0) return;
    const auto& list = catDialogManager->ImgCatList;
    if (static_cast<size_t>(cId) >= list.size()) return;
    ImgCat->SetSprite(list[static_cast<size_t>(cId)]);
}

Engine::Color CatPartsController::hexColorConvart(std::string_view hex) {
    if (hex.empty() || hex[0] != '#') return Engine::Color::Clear();
    hex.remove_prefix(1);
    const size_t n = hex.size();
    // The digit count alone selects the format: 3 or 4 digits mean one per channel, 6 or 8 mean
    // two.
    if (n != 3 && n != 4 && n != 6 && n != 8) return Engine::Color::Clear();
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha stays at 1 when the string has only three channels, so "#rgb" and "#rrggbb" come out
    // opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < channels; ++i) {
        int v;
        if (shortForm) {
            const int d = hexDigit(hex[i]);
            if (d < 0) return Engine::Color::Clear();
            // Multiplying by 17 doubles the digit, as the short form demands: 'f' gives 255 and
            // '8' gives 136, the same as "88".
            v = d * 17;
        } else {
            const int hi = hexDigit(hex[2 * i]);
            const int lo = hexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return Engine::Color::Clear();
            // For "#eb6100" the first pair is 14 * 16 + 11 = 235, which becomes about 0.92 after
            // the division.
            v = hi * 16 + lo;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace GameScene
