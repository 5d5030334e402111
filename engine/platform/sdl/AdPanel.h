#pragma once
// The local ad network's full-screen panel: marked as an advertisement, with a countdown,
// a progress bar and a close button. Drawn over everything while an ad is showing; it
// takes every press meanwhile, so the game below never sees them.
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiRenderer;

class AdPanel {
  public:
    // Where the close button sits in a game area of `w` x `h` pixels (origin lower-left).
    static Rect CloseButton(int w, int h);
    static bool Showing();

    void Draw(UiRenderer& ui, int w, int h);
    // Pointer events in game-area pixels. A press and release on the close button close
    // the ad (when the network lets it); elsewhere they are a click on the ad.
    void PointerDown(Vector2 p, int w, int h);
    void PointerUp(Vector2 p, int w, int h);
    // The back key: closes the ad when it can be closed.
    void Back();

  private:
    enum class Press { None, Close, Body };
    Press press = Press::None;
};

}  // namespace Engine
