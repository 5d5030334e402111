#pragma once
// The one route of a windowed back end's pointer and keys. Positions in the back end's event
// pixels (top-left origin) are mapped into the letterboxed game area; while an overlay shows,
// it takes every press (its close button, or a click on it) and the game sees none. One
// finger at a time; a press the game saw always gets its release, wherever it ends.
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class PointerRouter {
  public:
    // Where the overlay's close button sits in a game area of `w` x `h` pixels (origin
    // lower-left); the panel is drawn to match.
    static Rect OverlayCloseButton(int w, int h);

    void SetOverlay(Overlay* o) { overlay = o; }
    Overlay* CurrentOverlay() const { return overlay; }
    bool OverlayShowing() const { return overlay && overlay->Showing(); }

    // The game area in the drawable, the drawable's height and drawable pixels per event
    // pixel (HiDPI); the back end sets them on every resize.
    void SetArea(const GameArea& gameArea, int drawableHeight, Vector2 pixelsPerUnit);
    const GameArea& Area() const { return area; }

    void Down(Vector2 pos);
    void Up(Vector2 pos);
    void Move(Vector2 pos);
    // Space (the finger) and Escape (a phone's back key); other keys go straight to Input.
    void KeyEvent(Key key, bool down);

    bool GameHeld() const { return gameDown; }        // the game saw the press
    bool OverlayHeld() const { return overlayDown; }  // the overlay took it

  private:
    enum class Press { None, Close, Body };
    bool toGame(Vector2 pos, Vector2& out) const;

    Overlay* overlay = nullptr;
    GameArea area;
    int drawableH = 1;
    Vector2 scale{1, 1};
    bool gameDown = false;
    bool overlayDown = false;
    Press press = Press::None;
};

}  // namespace Engine
