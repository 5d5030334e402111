#include "engine/core/Screen.h"

namespace Engine {
namespace {
struct Size {
    int w = Screen::DEFAULT_WIDTH, h = Screen::DEFAULT_HEIGHT;
    float dpi = 160.0f;
};
Size& size() {
    static Size s;
    return s;
}
}  // namespace

int Screen::Width() {
    return size().w;
}
int Screen::Height() {
    return size().h;
}
float Screen::Dpi() {
    return size().dpi;
}
void Screen::SetSize(int w, int h, float dpi) {
    size() = {w > 0 ? w : 1, h > 0 ? h : 1, dpi};
}

}  // namespace Engine
