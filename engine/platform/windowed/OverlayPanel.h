#pragma once
// Draws the overlay a service lays over the game (see engine/platform/Overlay.h): a card with
// its title, a mark in the upper left, a progress bar, a status line and a close button.
// Drawn over everything while it shows; PointerRouter gives it the presses.
#include "engine/core/Math.h"
#include "engine/platform/Overlay.h"

namespace Engine {

class UiRenderer;

class OverlayPanel {
  public:
    // The overlay to draw; none by default. Not owned.
    void SetOverlay(Overlay* o) { overlay = o; }
    bool Showing() const { return overlay && overlay->Showing(); }

    void Draw(UiRenderer& ui, int w, int h);

  private:
    Overlay* overlay = nullptr;
    OverlayView view;  // refilled each drawn frame
};

}  // namespace Engine
