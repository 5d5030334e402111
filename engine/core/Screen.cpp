/*
 * Stores the surface size and density in the current Runtime and reads them back from there.
 */
#include "engine/core/Screen.h"

#include "engine/core/CoreState.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {
ScreenState& size() {
    return Runtime::Current().ScreenSize();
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
    ScreenState& s = size();
    // A size of 0 or less is stored as 1, so dividing by it stays defined.
    s.w = w > 0 ? w : 1;
    s.h = h > 0 ? h : 1;
    s.dpi = dpi;
}

}  // namespace Engine
