#pragma once
// Vertex data written every frame. Each upload hands the driver fresh storage of just the
// size needed (orphaning), so it never waits for a draw that still reads the previous
// contents, and never zeroes more than is written. The buffer object itself is reused.
#include <GLES3/gl3.h>

#include <cstddef>

namespace Engine {

class GlStreamBuffer {
  public:
    GlStreamBuffer() = default;
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;
    ~GlStreamBuffer();

    void Init();
    // Copies `bytes` into the buffer, leaves it bound to GL_ARRAY_BUFFER and returns it.
    GLuint Upload(const void* data, size_t bytes);

  private:
    GLuint id = 0;
};

}  // namespace Engine
