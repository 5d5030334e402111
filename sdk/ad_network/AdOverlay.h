#pragma once
// The local ad network's shown ad as the engine's overlay: marked as an advertisement, with
// a countdown, a progress bar and a close button.
#include "engine/platform/Overlay.h"

namespace AdNetwork {

class AdOverlay : public Engine::Overlay {
  public:
    bool Showing() const override;
    void Describe(Engine::OverlayView& view) const override;
    void Close() override;
    void Click() override;
    void Back() override;
    void SetInteractive(bool interactive) override;
};

}  // namespace AdNetwork
