#pragma once
// The first-start agreement: the terms of use and then the privacy policy, each a page that
// slides up from below with a scrollable text and an agree button; the manager is told
// once both have been agreed to.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
class RectTransform;
class Scrollbar;
class Text;
}  // namespace Engine

namespace GameScene {

class GameSceneManager;

class LegalController : public Engine::Component {
  public:
    enum class PageType : int32_t { Terms = 0, PrivacyPolicy = 1 };

    static constexpr Engine::Vector2 POS_SHOWN{0, 0};
    static constexpr Engine::Vector2 POS_HIDDEN{0, -2000};
    static constexpr float SLIDE_IN_WAIT = 0.1f;
    static constexpr float SLIDE_TIME = 0.5f;
    static constexpr const char* LOAD_FAILED_LOG = "文字取得に失敗しました";

    GameSceneManager* manager = nullptr;
    Engine::RectTransform* RectDialog = nullptr;
    Engine::GameObject* BtAgree = nullptr;
    Engine::Scrollbar* DialogScrollbar = nullptr;
    std::vector<Engine::Text*> TextPrivacyPolicyList;

    void PageActive(bool isActive, PageType pType);
    void PageFrameOut(std::function<void()> action);
    void TapBtAgree();

    bool IsAnime() const { return isAnime; }

    void OnDestroy() override;

  private:
    void setDocument(std::string_view document);
    void traceDialog(bool open);

    Engine::Sequence seq;
    bool isAnime = false;
    // The page now on screen (or sliding), for the trace.
    PageType shownPage = PageType::Terms;
    bool pageOnScreen = false;
};

const char* PageTypeName(LegalController::PageType type);

}  // namespace GameScene
