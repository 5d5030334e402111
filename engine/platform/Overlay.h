#pragma once
// A full-screen panel that a service lays over the game (the ad network's ads). The service
// describes it; a window draws the description and, while it shows, gives it every press,
// so the game below never sees them.
namespace Engine {

struct OverlayView {
    const char* title = "";     // large, on the card
    const char* subtitle = "";  // small, at the card's foot
    const char* badge = "";     // the mark in the upper left
    char status[96] = {};       // the line under the progress bar
    float progress = 0;         // of the countdown, 0 to 1
    bool closeActive = false;   // the close button works now: drawn as a cross
    int closeCountdown = 0;     // drawn on the close button until it works
};

class Overlay {
  public:
    virtual ~Overlay() = default;
    virtual bool Showing() const = 0;
    // Fills `view` while Showing(); no allocation, it runs every drawn frame.
    virtual void Describe(OverlayView& view) const = 0;
    // A press and release on the close button (the service decides whether it closes).
    virtual void Close() = 0;
    // A press and release elsewhere on the panel.
    virtual void Click() = 0;
    // The back key.
    virtual void Back() = 0;
    // A person is in front of the window, so a shown panel may wait for its close button.
    virtual void SetInteractive(bool interactive) = 0;
};

}  // namespace Engine
