/*
 * Places the text, starts the animation and arms a timer that deactivates the object.
 */
#include "game/screens/GetScoreController.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace GameScene {

void GetScoreController::Appear(Engine::Vector2 setPos, std::string_view setText) {
    if (auto* rect = GetGameObject().GetComponent<Engine::RectTransform>())
        rect->SetAnchoredPosition(setPos);
    if (TextGetScore) TextGetScore->SetText(setText);
    if (ani) ani->Play("GetScore_Appear", 0, 1.0f);
    // A popup reused after 1.5 seconds must get its full SHOW_TIME, so the earlier timer may not
    // hide it.
    seqHide.Kill();
    seqHide = Engine::Sequence::Create().AppendInterval(SHOW_TIME).AppendCallback(
        [this] { GetGameObject().SetActive(false); });
}

void GetScoreController::OnDestroy() {
    seqHide.Kill();
}

}  // namespace GameScene
