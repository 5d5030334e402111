/*
 * Paints one full-screen overlay for the current frame out of rectangles and labels. Draw asks the
 * overlay to describe itself into view, then turns that description into shapes between ui.Begin
 * and ui.End. Coordinates grow upwards from the bottom left, which is why the badge sits near fh
 * while the progress bar and the status line lie below cy0. Later shapes go over earlier ones, so
 * the order of the calls is the stacking order.
 */
#include "engine/platform/windowed/OverlayPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/PointerRouter.h"
#include "engine/platform/windowed/UiRenderer.h"

namespace Engine {
void OverlayPanel::Draw(UiRenderer& ui, int w, int h) {
    if (!Showing()) return;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    overlay->Describe(view);
    const float progress = view.progress;
    const float u = fw / 100.0f;  // layout unit: a hundredth of the width

    ui.Begin(w, h);
    ui.FillRect(0, 0, fw, fh, {0.07f, 0.08f, 0.12f, 0.97f});
    // The creative: a card with a colour that drifts as the "video" plays.
    const float cx0 = 8 * u, cx1 = fw - 8 * u, cy0 = fh * 0.3f, cy1 = fh * 0.72f;
    // One full turn over the countdown: progress 0 and 1 give the same colour, and 0.25 puts red
    // at its peak, 0.45 + 0.25 = 0.70.
    const float hue = progress * 6.2831853f;
    Color card{0.45f + 0.25f * std::sin(hue), 0.55f + 0.2f * std::sin(hue + 2.1f),
               0.75f + 0.2f * std::sin(hue + 4.2f), 1};
    ui.FillRect(cx0, cy0, cx1, cy1, card, 4 * u);
    ui.Label(view.title, cx0, cy0, cx1, cy1, 9 * u, {1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
    ui.Label(view.subtitle, cx0, cy0 + 2 * u, cx1, cy0 + 12 * u, 4.2f * u, {1, 1, 1, 0.9f},
             TextAnchor::MiddleCenter);

    // The advertisement mark, top left.
    ui.FillRect(4 * u, fh - 4 * u - 7 * u, 4 * u + 30 * u, fh - 4 * u, {1, 0.78f, 0.2f, 1},
                1.5f * u);
    ui.Label(view.badge, 4 * u, fh - 11 * u, 34 * u, fh - 4 * u, 4.2f * u, {0.1f, 0.1f, 0.1f, 1},
             TextAnchor::MiddleCenter, true);

    // Progress of the countdown.
    const float by = cy0 - 8 * u;
    ui.FillRect(cx0, by, cx1, by + 1.6f * u, {1, 1, 1, 0.25f}, 0.8f * u);
    ui.FillRect(cx0, by, cx0 + (cx1 - cx0) * progress, by + 1.6f * u, {1, 0.78f, 0.2f, 1},
                0.8f * u);

    ui.Label(view.status, cx0, by - 12 * u, cx1, by - 2 * u, 4.4f * u, {1, 1, 1, 0.95f},
             TextAnchor::MiddleCenter);

    // Close button: a countdown number until it works (interstitials), then a cross.
    const Rect cb = PointerRouter::OverlayCloseButton(w, h);
    const bool active = view.closeActive;
    // A corner radius of half the width makes a square button a disc.
    ui.FillRect(cb.x, cb.y, cb.x + cb.width, cb.y + cb.height,
                active ? Color{1, 1, 1, 0.95f} : Color{1, 1, 1, 0.35f}, cb.width * 0.5f);
    if (active) {
        ui.Label("×", cb.x, cb.y, cb.x + cb.width, cb.y + cb.height, cb.height * 0.8f,
                 {0.1f, 0.1f, 0.12f, 1}, TextAnchor::MiddleCenter, true);
    } else {
        char number[16];
        // Reached only while closeActive is false, so the number and the cross exclude each other.
        std::snprintf(number, sizeof number, "%d", view.closeCountdown);
        ui.Label(number, cb.x, cb.y, cb.x + cb.width, cb.y + cb.height, cb.height * 0.55f,
                 {0.1f, 0.1f, 0.12f, 1}, TextAnchor::MiddleCenter, true);
    }
    ui.End();
}

}  // namespace Engine
