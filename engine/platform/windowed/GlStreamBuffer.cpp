/*
 * Streams vertex bytes through one buffer object; Init() has to create it, with a GL context
 * current, before the first Upload().
 */
#include "engine/platform/windowed/GlStreamBuffer.h"

namespace Engine {

GlStreamBuffer::~GlStreamBuffer() {
    if (id) glDeleteBuffers(1, &id);
}

void GlStreamBuffer::Init() {
    glGenBuffers(1, &id);
}

GLuint GlStreamBuffer::Upload(const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    return id;
}

}  // namespace Engine
