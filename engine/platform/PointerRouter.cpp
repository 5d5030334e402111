/*
 * Sends presses, moves and keys either to the overlay or to the game's Input queue. Down decides
 * who owns a press and records it in gameDown or overlayDown; Up settles it by those flags, so an
 * overlay that appears or goes in between does not misroute the release. SetArea must be kept
 * current, since both the mapping and the close button's place depend on it.
 */
#include "engine/platform/PointerRouter.h"

#include <algorithm>

namespace Engine {
namespace {

// A generous touch target around the drawn button.
Rect hitArea(const Rect& r) {
    float m = r.width * 0.3f;
    return {r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m};
}

}  // namespace

Rect PointerRouter::OverlayCloseButton(int w, int h) {
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    float size = std::max(24.0f, fw * 0.11f);
    float margin = fw * 0.04f;
    // At 540 pixels wide the size is 59.4 and the margin 21.6, so x is 459.
    return {fw - margin - size, fh - margin - size, size, size};
}

void PointerRouter::SetArea(const GameArea& gameArea, int drawableHeight, Vector2 pixelsPerUnit) {
    area = gameArea;
    drawableH = drawableHeight;
    scale = pixelsPerUnit;
}

bool PointerRouter::toGame(Vector2 pos, Vector2& out) const {
    return Letterbox::ToGame(area, drawableH, pos, scale, out);
}

void PointerRouter::Down(Vector2 pos) {
    Vector2 p;
    const bool inside = toGame(pos, p);
    if (OverlayShowing()) {
        overlayDown = true;
        press = hitArea(OverlayCloseButton(area.width, area.height)).Contains(p) ? Press::Close
                                                                                 : Press::Body;
        return;
    }
    if (!inside) return;
    Input::QueuePointerDown(p);
    gameDown = true;
}

void PointerRouter::Up(Vector2 pos) {
    Vector2 p;
    toGame(pos, p);
    if (overlayDown) {
        overlayDown = false;
        const Press was = press;
        press = Press::None;
        if (OverlayShowing()) {
            const bool onClose = hitArea(OverlayCloseButton(area.width, area.height)).Contains(p);
            // Press and release must agree: sliding onto or off the close button triggers neither
            // action.
            if (was == Press::Close && onClose)
                overlay->Close();
            else if (was == Press::Body && !onClose)
                overlay->Click();
        }
    }
    // Not tied to the overlay: a press the game saw is released even if a panel has opened since.
    if (gameDown) {
        Input::QueuePointerUp(p);
        gameDown = false;
    }
}

void PointerRouter::Move(Vector2 pos) {
    Vector2 p;
    // While the game holds the press, a move outside the area still counts, clamped to its edge.
    if (toGame(pos, p) || gameDown) Input::QueuePointerMove(p);
}

void PointerRouter::KeyEvent(Key key, bool down) {
    if (key == Key::Space) {
        // Only the press is withheld under an overlay; the release passes, so Space held from
        // before cannot stick.
        if (!(down && OverlayShowing())) Input::QueueKey(Key::Space, down);
    } else if (key == Key::Escape && down && OverlayShowing()) {
        overlay->Back();
    } else {
        Input::QueueKey(key, down);
    }
}

}  // namespace Engine
