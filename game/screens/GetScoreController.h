#pragma once
// One score popup of the HUD: shows its text over a block, plays its appear animation
// and hides itself after two seconds.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Animator;
class Text;
}  // namespace Engine

namespace GameScene {

class GetScoreController : public Engine::Component {
  public:
    Engine::Text* TextGetScore = nullptr;
    Engine::Animator* ani = nullptr;

    static constexpr float SHOW_TIME = 2.0f;

    void Appear(Engine::Vector2 setPos, std::string_view setText);

    void OnDestroy() override;

  private:
    Engine::Sequence seqHide;
};

}  // namespace GameScene
