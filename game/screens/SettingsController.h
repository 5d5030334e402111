#pragma once
// The settings button of the footer and what unfolds from it: the sound switch, the
// vibration switch (both stored at once) and the information panel with the legal
// documents under four tabs labelled in the device language.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/screens/TextLoadController.h"

namespace Engine {
class GameObject;
class RectTransform;
class Scrollbar;
class Text;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

class SettingsController : public Engine::Component {
  public:
    static constexpr float BT_IN_SCALE = 0.75f;
    static constexpr float BT_IN_TIME = 0.1f;
    static constexpr float BT_OUT_SCALE = 0.4f;
    static constexpr float BT_OUT_TIME = 0.15f;
    static constexpr float BT_OUT_HIDE_AT = 0.1f;

    static constexpr Engine::Vector3 OPEN_ROTATION{0, 0, 45};
    static constexpr float OPEN_ROTATE_TIME = 0.2f;
    static constexpr float OPEN_MOVE_AT = 0.08f;
    static constexpr float OPEN_MOVE_TIME = 0.2f;
    static constexpr Engine::Vector2 SOUND_POS{-40, 48};
    static constexpr Engine::Vector2 VIB_POS{70, 48};
    static constexpr Engine::Vector2 INFOR_POS{180, 48};
    static constexpr float CLOSE_ROTATE_TIME = 0.2f;
    static constexpr float CLOSE_MOVE_AT = 0.06f;
    static constexpr float CLOSE_MOVE_TIME = 0.2f;
    static constexpr float CLOSE_FOOTER_WAIT = 0.15f;

    static constexpr Engine::Color COLOR_ON{1, 1, 1, 1};
    static constexpr Engine::Color COLOR_OFF{0.5f, 0.5f, 0.5f, 1};

    struct TabRow {
        const char* japanese;
        const char* other;
        TextLoadController::TextType document;
    };
    static constexpr std::array<TabRow, 4> TABS = {
        {{"利用規約", "Terms of Use", TextLoadController::TextType::Terms},
         {"プライバシーポリシー", "Privacy Policy", TextLoadController::TextType::PrivacyPolicy},
         {"個人情報保護方針", "Basic Policy", TextLoadController::TextType::OperationPolicy},
         {"ライセンス", "License", TextLoadController::TextType::License}}};
    static constexpr std::string_view TAB_PREFIX = "・";
    static constexpr const char* TAB_LABEL_CHILD = "Text";

    GameSceneManager* manager = nullptr;
    Engine::GameObject* rectDialog = nullptr;
    Engine::RectTransform* rectBtSetting = nullptr;
    Engine::RectTransform* rectBtSound = nullptr;
    Engine::RectTransform* rectBtVib = nullptr;
    Engine::RectTransform* rectBtInfor = nullptr;
    Engine::RectTransform* rectBtLicense = nullptr;
    std::vector<Engine::Text*> TextPrivacyPolicyList;
    Engine::GameObject* rectPP = nullptr;
    Engine::Scrollbar* DialogScrollbar = nullptr;
    // The panel's tab buttons; each has a child "Text" with its label.
    std::vector<Engine::GameObject*> UpperButton;

    // Bound to the scene's controls.
    void TapBtSetting();
    void TapBtSound();
    void TapBtVib();
    void TapBtInfor();
    void CloseDialog();
    void BtTopTerms();
    void BtTopPrivacy();
    void BtTopOperation();
    void BtTopLicense();

    // Called by the game flow and the footer logic.
    void Init();
    void BtSettingDispCtr(bool isDisp);
    void BtSettingQuickClose();

    // Inspection for tests and tools.
    bool IsDialogOpen() const { return isDialogOpen; }
    bool IsBtAnimeNow() const { return isBtAnimeNow; }
    bool IsSoundActive() const { return isSoundActive; }
    bool IsVibActive() const { return isVibActive; }
    bool IsInforActive() const { return isInforActive; }
    const std::string& PpText() const { return ppText; }

    void OnDestroy() override;

  private:
    void settingDialogOpen();
    void settingDialogClose();
    void informationTextRenew(TextLoadController::TextType tType);
    void setDocumentToPrivacyPolicy(std::string_view document);
    void upperButtonLabelRenew();
    void buttonColorRenew(Engine::RectTransform* bt, bool isOn);
    void backGroundColorAlphaCtr(bool isActive);
    void traceDialog(bool open);

    bool isDialogOpen = false;
    bool isBtAnimeNow = false;
    bool isSoundActive = true;
    bool isVibActive = true;
    Engine::Sequence seqBt;
    bool isInforActive = false;
    std::string ppText;
    // The running unfold or fold sequence.
    Engine::Sequence seqDialog;
};

}  // namespace GameScene
