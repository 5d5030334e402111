#pragma once
// A linked GLSL ES 3.00 program and the uniform locations its owner asks for once.
#include <GLES3/gl3.h>

namespace Engine {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links; logs the driver's message and returns false on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    GLuint Id() const { return id; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
    void Use() const { glUseProgram(id); }

  private:
    GLuint id = 0;
};

}  // namespace Engine
