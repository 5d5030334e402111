/*
 * Passes a button image's alpha and visibility on to its followers each frame.
 */
#include "game/scene/screens/FadeWithButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace GameScene {

void FadeWithButton::LateUpdate() {
    if (!button) return;
    const float a = button->GetColor().a;
    const bool shown = button->GetGameObject().ActiveSelf();
    for (const Follower& f : followers) {
        if (!f.graphic) continue;
        if (f.showsWithIt && f.graphic->GetGameObject().ActiveSelf() != shown)
            f.graphic->GetGameObject().SetActive(shown);
        // A follower with alpha 0.4 under a button at 0.5 ends up at 0.2.
        f.graphic->SetAlpha(f.alpha * a);
    }
}

}  // namespace GameScene
