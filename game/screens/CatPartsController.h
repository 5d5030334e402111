#pragma once
// One cell of the cat collection: draws its cat in one of five states (for sale, not
// buyable, owned, equipped, next-cat preview) and turns a tap into a purchase or an equip.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/screens/CatData.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace GameScene {

class CatSelectController;

class CatPartsController : public Engine::Component {
  public:
    enum class DisplayType : int32_t { Sale = 0, NotBuy = 1, Take = 2, Equip = 3, Next = 4 };

    Engine::GameObject* ImgFrame = nullptr;
    Engine::Image* ImgHead = nullptr;
    Engine::Image* ImgBack = nullptr;
    Engine::Text* TextNameAndPrice = nullptr;
    // May be absent.
    Engine::GameObject* ObjTextNew = nullptr;
    // May be absent.
    Engine::Image* ImgCat = nullptr;

    // Colours by state, as HTML colour strings.
    static constexpr std::string_view COLOR_BACK_SALE = "#c7c8ca";
    static constexpr std::string_view COLOR_HEAD_SALE = "#eb6100";
    static constexpr std::string_view COLOR_BACK_NOT_BUY = "#706e6f";
    static constexpr std::string_view COLOR_HEAD_NOT_BUY = "#595758";
    static constexpr std::string_view COLOR_BACK_TAKE = "#cacaca";
    static constexpr std::string_view COLOR_HEAD_TAKE = "#ae5b9f";
    static constexpr std::string_view COLOR_BACK_EQUIP = "#cacaca";
    static constexpr std::string_view COLOR_HEAD_EQUIP = "#d70050";
    static constexpr std::string_view COLOR_BACK_NEXT = "#cacaca";
    static constexpr std::string_view COLOR_HEAD_NEXT = "#008000";
    static constexpr std::string_view PRICE_MARK = "★";

    void Init(const GameScene::CatData& setData, CatSelectController* manager);
    void StateRenew(DisplayType setState);
    void DisplayNenew();
    void TapWork();
    void CatImgRenew(int32_t cId);

    // Colour of "#rrggbb" (also "#rgb", "#rgba", "#rrggbbaa"); (0, 0, 0, 0) when it
    // does not parse.
    static Engine::Color hexColorConvart(std::string_view hex);

    const GameScene::CatData& CatData() const { return catData; }
    DisplayType NowState() const { return nowState; }
    CatSelectController* CatDialogManager() const { return catDialogManager; }

  private:
    GameScene::CatData catData;
    DisplayType nowState = DisplayType::NotBuy;
    CatSelectController* catDialogManager = nullptr;
};

const char* DisplayTypeName(CatPartsController::DisplayType type);

}  // namespace GameScene
