#pragma once
// Draws the overlay a service lays over the game (see engine/platform/Overlay.h): a card with
// its title, a mark in the upper left, a progress bar, a status line and a close button.
// Drawn over everything while it shows; it takes every press meanwhile.
#include "engine/core/Math.h"
#include "engine/platform/Overlay.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiRenderer;

class OverlayPanel {
  public:
    // Where the close button sits in a game area of `w` x `h` pixels (origin lower-left).
    static Rect CloseButton(int w, int h);

    // The overlay to draw; none by default. Not owned.
    void SetOverlay(Overlay* o) { overlay = o; }
    bool Showing() const { return overlay && overlay->Showing(); }

    void Draw(UiRenderer& ui, int w, int h);
    // Pointer events in game-area pixels. A press and release on the close button ask the
    // overlay to close; elsewhere they are a click on it.
    void PointerDown(Vector2 p, int w, int h);
    void PointerUp(Vector2 p, int w, int h);
    void Back();

  private:
    enum class Press { None, Close, Body };
    Overlay* overlay = nullptr;
    Press press = Press::None;
    OverlayView view;  // refilled each drawn frame
};

}  // namespace Engine
