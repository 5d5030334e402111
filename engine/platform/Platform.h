#pragma once
// A way to run the game: it supplies frame times and input, and shows frames.
namespace Engine {

class Platform {
  public:
    virtual ~Platform() = default;
    // Collects input; false once the app should quit.
    virtual bool PumpEvents() = 0;
    // Seconds of real time the coming frame stands for.
    virtual float FrameDelta() = 0;
    // Draws the frame that just ran and waits for the next one if it paces frames.
    virtual void Present() = 0;
    virtual bool Headless() const = 0;
};

}  // namespace Engine
