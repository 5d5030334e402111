#include "engine/platform/sdl/SubBufferPresent.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

namespace Engine {

bool SubBufferPresent::Init() {
    copy = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    // Looked up at run time: no GLX headers or library at build time, and an EGL context
    // (no current GLX context) falls back to swapping.
    using CurrentFn = void* (*)();
    using DrawableFn = unsigned long (*)();
    using ExtensionsFn = const char* (*)(void*, int);
    auto currentContext =
        reinterpret_cast<CurrentFn>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto currentDisplay =
        reinterpret_cast<CurrentFn>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto currentDrawable =
        reinterpret_cast<DrawableFn>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto extensions =
        reinterpret_cast<ExtensionsFn>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copyFn = reinterpret_cast<CopyFn>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!currentContext || !currentDisplay || !currentDrawable || !extensions || !copyFn)
        return false;
    if (!currentContext()) return false;
    display = currentDisplay();
    drawable = currentDrawable();
    const char* ext = display ? extensions(display, 0) : nullptr;
    if (!ext || !drawable) return false;
    // Whole names only: the list is separated by spaces.
    const std::string_view list(ext), name("GLX_MESA_copy_sub_buffer");
    for (size_t at = list.find(name); at != list.npos; at = list.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' ')) {
            copy = copyFn;
            return true;
        }
    }
    return false;
}

void SubBufferPresent::Copy(int x, int y, int w, int h) const {
    if (copy && w > 0 && h > 0) copy(display, drawable, x, y, w, h);
}

}  // namespace Engine
