#pragma once
// A linked GLSL ES 3.00 program and the uniform locations its owner asks for once.
#include <GLES3/gl3.h>

#include <string>

#include "engine/platform/windowed/ProgramCache.h"

namespace Engine {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links; logs the driver's message and returns false on failure. With a
    // cache, a binary it holds for these sources is loaded instead, and a program compiled
    // here is stored in it.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               const ProgramCache* cache = nullptr);
    // The driver's names and the binary format it hands out, what a kept binary is valid
    // for; empty where the driver keeps no binaries (and on the web, with no folder for them).
    static std::string BinaryDriver();
    GLuint Id() const { return id; }
    // Linked from a kept binary rather than compiled.
    bool FromCache() const { return fromCache; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
    void Use() const { glUseProgram(id); }

  private:
    bool load(const ProgramCache::Binary& binary);
    void store(const char* name, const ProgramCache& cache, const std::string& key) const;

    GLuint id = 0;
    bool fromCache = false;
};

}  // namespace Engine
