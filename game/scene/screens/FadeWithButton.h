#pragma once
// Keeps what dresses an offer button (its caption, the shadow under it) as shown and as
// faded as the button's own image. The dialogs fade the image when offline; a caption at
// full colour on a faded button, or a shadow left standing, would still read as tappable.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class GameObject;
class Graphic;
class Image;
}  // namespace Engine

namespace GameScene {

class FadeWithButton : public Engine::Component {
  public:
    struct Follower {
        Engine::Graphic* graphic = nullptr;
        float alpha = 1;           // its own alpha beside a button at full alpha
        bool showsWithIt = false;  // shown and hidden with the button (a sibling)
    };
    Engine::Image* button = nullptr;
    std::vector<Follower> followers;

    void LateUpdate() override;
};

}  // namespace GameScene
