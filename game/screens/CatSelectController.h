#pragma once
// The cat collection: the table of twelve cats, bought strictly in id order with coins and
// equipped by a tap; the dialog with one cell per cat, the panel that announces a newly
// bought cat, and the footer button that opens the dialog with its "affordable" badge.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/screens/CatData.h"

namespace Engine {
class GameObject;
class Image;
class Text;
struct Mesh;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;
class CatPartsController;

class CatSelectController : public Engine::Component {
  public:
    struct CatRow {
        const char* name;
        int32_t price;
    };
    // The cat table, in id order.
    static constexpr std::array<CatRow, 12> CAT_TABLE = {{{"Black", 0},
                                                          {"Orange", 50},
                                                          {"Green", 100},
                                                          {"Blue", 200},
                                                          {"Buti", 300},
                                                          {"Tiger", 400},
                                                          {"Hati", 500},
                                                          {"Mike", 700},
                                                          {"Siamese", 900},
                                                          {"Scottish", 1200},
                                                          {"Russian", 1500},
                                                          {"Magic", 2000}}};
    static constexpr int CAT_NUM = static_cast<int>(CAT_TABLE.size());

    static constexpr float BT_IN_SCALE = 0.7f;
    static constexpr float BT_IN_TIME = 0.1f;
    static constexpr float BT_OUT_SCALE = 0.4f;
    static constexpr float BT_OUT_TIME = 0.15f;
    static constexpr float BT_OUT_HIDE_AT = 0.1f;
    static constexpr float GET_CAT_PUNCH = 0.5f;
    static constexpr float GET_CAT_PUNCH_TIME = 0.5f;
    static constexpr int GET_CAT_PUNCH_VIBRATO = 10;
    static constexpr float GET_CAT_PUNCH_ELASTICITY = 1.0f;
    static constexpr const char* GET_CAT_SOUND = "MyCat_clear";

    GameSceneManager* manager = nullptr;
    Engine::GameObject* CatSelectDialog = nullptr;
    Engine::GameObject* BtDialogOpen = nullptr;
    // Filled by Init; one record per cell. Reserved up front so records never move.
    std::vector<GameScene::CatData> CatData;
    // The dialog's cells, index = cat id.
    std::vector<CatPartsController*> CatParts;
    // Cat models, index = cat id (the player cat dresses from these). Read on first use:
    // a start shows only the equipped cat.
    std::vector<std::shared_ptr<Engine::Mesh>> CatMesh;
    std::function<std::shared_ptr<Engine::Mesh>(int catId)> catMeshLoader;
    // Model `catId`, read now if it has not been; nullptr for an id out of range.
    const std::shared_ptr<Engine::Mesh>& CatMeshOf(int catId);
    Engine::GameObject* imgBuyActive = nullptr;
    Engine::GameObject* rectCatList = nullptr;
    Engine::GameObject* rectGetCat = nullptr;
    Engine::Text* TextGetCatName = nullptr;
    Engine::Image* ImgGetCat = nullptr;
    // Picture resource paths, index = cat id.
    std::vector<std::string> ImgCatList;

    int32_t EquipCatId() const { return equipCatId; }

    void Init();
    void DialogOpen();
    void DialogClose();
    void TapBtCatDialogOpen();
    void TapBtPlay();
    void BtCatDialogDispCtr(bool isDisp);
    void RecieveCatBuy(int32_t catId);
    void RecieveCatEquip(int32_t catId);
    void CheckNextCatBuy();
    void CatGetAnimeStart();

    // Whether cat `nowTakeCatNum` + 1 exists and `takeCoin` pays for it.
    bool isNextCatBuy(int32_t nowTakeCatNum, int32_t takeCoin) const;

    // The one reading of a stored last-bought cat id that every screen uses: a negative
    // value counts as 0 and anything past the last cat as the last cat (all owned).
    static int32_t LastBoughtCatOf(int32_t stored);

    void OnDestroy() override;

  private:
    void CreateCatData();
    void DisplayCatList();
    // The stored id of the last cat bought, read as LastBoughtCatOf does.
    int32_t lastBoughtCatId() const;
    void buyCat(int32_t catId);
    int32_t haveCoinNum() const;
    void saveEquipCatId();
    void playerObjectRenew();

    int32_t equipCatId = 0;
    Engine::Sequence seqBt;
    Engine::TweenHandle punchGetCat;
};

}  // namespace GameScene
