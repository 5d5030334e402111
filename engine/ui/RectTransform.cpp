/*
 * Computes where a UI object lies in canvas space. Placement recurses up through the parents to a
 * Canvas, whose rectangle starts at (0, 0), then each level applies its anchors, size, pivot and
 * scale on the way back. Nothing is cached, so a query reflects the current layout and costs a
 * walk up the tree.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
struct Placed {
    Rect canvas;           // scaled rectangle in canvas space
    Rect unscaled;         // own rectangle before own scale, in parent's unscaled units
    float sx = 1, sy = 1;  // cumulative scale including own
};

Placed place(const RectTransform& rt);

// Ancestors without a RectTransform are skipped, their scale included. With none left, the parent
// is an empty rectangle at the origin with scale 1.
Placed parentPlacement(const RectTransform& rt) {
    Transform* p = rt.GetTransform().Parent();
    while (p) {
        GameObject& po = p->GetGameObject();
        if (auto* prt = po.GetComponent<RectTransform>()) return place(*prt);
        p = p->Parent();
    }
    Placed root;
    root.canvas = {0, 0, 0, 0};
    return root;
}

Placed place(const RectTransform& rt) {
    GameObject& go = rt.GetGameObject();
    // A Canvas ends the recursion: its size comes from the screen, and its own anchors and scale
    // are ignored.
    if (auto* canvas = go.GetComponent<Canvas>()) {
        Vector2 size = canvas->CanvasSize();
        Placed root;
        root.canvas = root.unscaled = {0, 0, size.x, size.y};
        return root;
    }
    Placed parent = parentPlacement(rt);
    // Anchors work in unscaled units, so the parent's scale is divided out: 200 wide at scale 2
    // gives 100. A zero scale gives size 0 instead of a division by zero.
    float pw = parent.sx != 0 ? parent.canvas.width / parent.sx : 0;
    float ph = parent.sy != 0 ? parent.canvas.height / parent.sy : 0;
    Rect local = rt.LocalRect({0, 0, pw, ph});
    Vector3 s = rt.GetTransform().LocalScale();
    Placed out;
    out.unscaled = local;
    out.sx = parent.sx * s.x;
    out.sy = parent.sy * s.y;
    // Pivot in canvas space, then the scaled rectangle around it.
    Vector2 pivot = rt.Pivot();
    // Scaling keeps the pivot fixed. Under an unscaled parent at 0, a child at x 30, 40 wide,
    // pivot 0.5, scale 2 has its pivot at 50 and spans 10 to 90.
    float px = parent.canvas.x + (local.x + local.width * pivot.x) * parent.sx;
    float py = parent.canvas.y + (local.y + local.height * pivot.y) * parent.sy;
    float w = local.width * out.sx, h = local.height * out.sy;
    out.canvas = {px - w * pivot.x, py - h * pivot.y, w, h};
    return out;
}
}  // namespace

// With anchors 0 to 1, parent width 200, sizeDelta -20 and pivot 0.5, the width is 180 and x is
// 100 - 90 = 10.
Rect RectTransform::LocalRect(const Rect& parentRect) const {
    float minX = anchorMin.x * parentRect.width, maxX = anchorMax.x * parentRect.width;
    float minY = anchorMin.y * parentRect.height, maxY = anchorMax.y * parentRect.height;
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    float refX = minX + (maxX - minX) * pivot.x;
    float refY = minY + (maxY - minY) * pivot.y;
    float px = refX + anchoredPosition.x;
    float py = refY + anchoredPosition.y;
    return {parentRect.x + px - w * pivot.x, parentRect.y + py - h * pivot.y, w, h};
}

Rect RectTransform::CanvasRect() const {
    return place(*this).canvas;
}

Vector2 RectTransform::CanvasPivot() const {
    Rect r = CanvasRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

void RectTransform::SetCanvasPivot(Vector2 canvasPoint) {
    Placed parent = parentPlacement(*this);
    Vector2 cur = CanvasPivot();
    float sx = parent.sx != 0 ? parent.sx : 1, sy = parent.sy != 0 ? parent.sy : 1;
    anchoredPosition =
        anchoredPosition + Vector2{(canvasPoint.x - cur.x) / sx, (canvasPoint.y - cur.y) / sy};
}

}  // namespace Engine
