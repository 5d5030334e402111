#pragma once
// Shows part of the back buffer in the window without swapping (GLX_MESA_copy_sub_buffer),
// so the back buffer keeps the last frame and the next one redraws only what changed.
// Only where the GL context is GLX's and the extension is offered (Mesa on X11); elsewhere
// frames are swapped and drawn whole.
namespace Engine {

class SubBufferPresent {
  public:
    // Needs the context current.
    bool Init();
    bool Available() const { return copy != nullptr; }
    // Window pixels from the lower-left corner.
    void Copy(int x, int y, int w, int h) const;

  private:
    using CopyFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    CopyFn copy = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;
};

}  // namespace Engine
