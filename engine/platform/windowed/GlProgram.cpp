/*
 * Builds a GL program from a kept binary when there is one and from source otherwise. Build() asks
 * the cache for a key made from both sources, tries load() on what it finds, and falls back to
 * compiling and linking if the driver refuses it. A program linked from source is then handed to
 * store() under the same key, so a refused binary gets a replacement. When Build() fails the id is
 * 0, and no half-made program stays behind.
 */
#include "engine/platform/windowed/GlProgram.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {
GLuint compile(const char* name, GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminating zero; at least one byte is kept for a
        // driver that reports none.
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::ErrorF("render: shader {} ({}) does not compile: {}", name,
                    type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Queries the driver, so a GL context has to be current. The names are separated by newlines and
// followed by the first format listed.
std::string GlProgram::BinaryDriver() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    GLint count = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    if (count <= 0) return {};
    std::vector<GLint> formats(static_cast<size_t>(count));
    glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
    std::string driver;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const GLubyte* text = glGetString(name);
        // glGetString may return null, which must not reach the string.
        driver += text ? reinterpret_cast<const char*>(text) : "";
        driver += '\n';
    }
    return driver + std::to_string(formats[0]);
#endif
}

GlProgram::~GlProgram() {
    if (id) glDeleteProgram(id);
}

bool GlProgram::load(const ProgramCache::Binary& binary) {
    id = glCreateProgram();
    glProgramBinary(id, binary.format, binary.bytes.data(),
                    static_cast<GLsizei>(binary.bytes.size()));
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    // Link status is how GL reports whether the binary was accepted; a driver update is a common
    // cause of refusal.
    fromCache = ok != 0;
    if (ok) return true;
    glDeleteProgram(id);
    id = 0;
    // A refused binary can leave a GL error behind; it is drained here so that a later
    // glGetError() does not blame another call.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
}

void GlProgram::store(const char* name, const ProgramCache& cache, const std::string& key) const {
    GLint length = 0;
    glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    ProgramCache::Binary binary;
    binary.bytes.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(id, length, &written, &format, binary.bytes.data());
    if (written <= 0) return;
    // Cut to what the driver wrote, which may be less than the length it announced.
    binary.bytes.resize(static_cast<size_t>(written));
    binary.format = format;
    if (!cache.Write(key, binary))
        Log::WarningF("render: the program {} could not be kept for the next launch ({})", name,
                      key);
}

bool GlProgram::Build(const char* name, const char* vs, const char* fs, const ProgramCache* cache) {
    // Building again replaces the old program, even if the new one then fails.
    if (id) glDeleteProgram(id);
    id = 0;
    fromCache = false;
    std::string key;
    if (cache && cache->Enabled()) {
        key = cache->Key(vs, fs);
        std::string why;
        if (auto binary = cache->Read(key, why)) {
            if (load(*binary)) return true;
            why = "the driver refuses it";
        }
        // A missing file is the first launch's normal case; anything else is worth a line.
        if (!why.empty())
            Log::WarningF("render: the kept program {} is not used ({}); it is compiled", name,
                          why);
    }
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name, GL_FRAGMENT_SHADER, fs);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    id = glCreateProgram();
    // The hint only counts if set before linking. A non-empty key means that a cache is in use.
    if (!key.empty()) glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(id, len, nullptr, log.data());
        Log::ErrorF("render: program {} does not link: {}", name, log);
        glDeleteProgram(id);
        id = 0;
        return false;
    }
    if (!key.empty()) store(name, *cache, key);
    return true;
}

}  // namespace Engine
