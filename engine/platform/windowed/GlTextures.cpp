/*
 * Loads textures by path, keeps them for later requests and makes the samplers they are drawn
 * with. Init() comes first: it creates the white pixel that stands in for an empty path or an
 * unreadable file. Get() loads a file on first request, while Put() stores pixels made in memory
 * under a name, which Get() then finds without looking for a file. Failed entries share the white
 * texture's id, so whatever deletes a texture has to leave that id alone.
 */
#include "engine/platform/windowed/GlTextures.h"

#include <stb/stb_image.h>

#include <cstddef>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/windowed/MipChain.h"
#include "engine/resources/Resources.h"

namespace Engine {
namespace {
// Every texture gets its mipmaps: the samplers filter with them, and a texture without
// them would be incomplete (black) under such a sampler.
GLuint upload(int w, int h, const unsigned char* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    UploadRgbaMipmapped(w, h, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}
}  // namespace

// True when each row is a single colour and neighbouring rows differ by at most 2 in every
// channel: 10 then 12 passes, 10 then 13 does not. One row alone has nothing to compare and gives
// false.
bool IsSmoothAlongV(int w, int h, const unsigned char* rgba) {
    if (w < 1 || h < 2) return false;
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* r = rgba + static_cast<size_t>(y) * row;
        // Starts at the second pixel; i % 4 picks the same channel of the row's first pixel.
        for (size_t i = 4; i < row; ++i)
            if (r[i] != r[i % 4]) return false;
        // The row is one colour by now, so its first pixel stands for all of it.
        if (y > 0)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int{r[c]} - int{r[c - static_cast<std::ptrdiff_t>(row)]}) > 2)
                    return false;
    }
    return true;
}

GlTextures::~GlTextures() {
    for (auto& [path, t] : textures)
        if (t.id && t.id != white.id) glDeleteTextures(1, &t.id);
    // Deleted once, after the loop has skipped the entries that share it.
    if (white.id) glDeleteTextures(1, &white.id);
    for (auto* set : {&samplers, &levelZero})
        for (auto& row : *set)
            for (GLuint& smp : row)
                if (smp) glDeleteSamplers(1, &smp);
}

void GlTextures::Init() {
    const unsigned char px[4] = {255, 255, 255, 255};
    white.id = upload(1, 1, px);
    textures.reserve(128);
    // Index 1 repeats and 0 clamps, for u and v separately, so samplers[1][0] repeats across and
    // clamps along v. Each pair also gets a twin that reads only level zero.
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            for (int mip = 0; mip < 2; ++mip) {
                GLuint& smp = mip ? samplers[u][v] : levelZero[u][v];
                glGenSamplers(1, &smp);
                glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, u ? GL_REPEAT : GL_CLAMP_TO_EDGE);
                glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, v ? GL_REPEAT : GL_CLAMP_TO_EDGE);
                glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER,
                                    mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
                glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
        }
}

// A sampler that is not one of the mipmapped four comes back unchanged.
GLuint GlTextures::LevelZeroTwin(GLuint sampler) const {
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            if (samplers[u][v] == sampler) return levelZero[u][v];
    return sampler;
}

const GlTexture& GlTextures::Get(const std::string& path) {
    if (path.empty()) return white;
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    // A failure is stored too, as a white copy marked missing, so the search and its warning
    // happen once per path.
    GlTexture t = white;
    t.missing = true;
    if (auto file = Resources::Locate(path, {".png", ".jpg"})) {
        int w = 0, h = 0, n = 0;
        // GL puts v = 0 at the first row given, while image files start at the top.
        stbi_set_flip_vertically_on_load(1);
        // The 4 asks for RGBA whatever the file holds; n only receives the file's own channel
        // count.
        unsigned char* data = stbi_load(file->c_str(), &w, &h, &n, 4);
        if (data && w > 0 && h > 0) {
            t.id = upload(w, h, data);
            t.width = w;
            t.height = h;
            t.missing = false;
            t.smoothAlongV = IsSmoothAlongV(w, h, data);
        } else {
            Log::WarningF("render: cannot read the texture {}: {}", path,
                          stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        }
        stbi_image_free(data);
    } else {
        Log::WarningF("render: no texture {}; drawing it plain", path);
    }
    return textures.emplace(path, t).first->second;
}

// Expects w x h x 4 bytes, first row at v = 0, as no flip happens here.
const GlTexture& GlTextures::Put(const std::string& name, int w, int h, const unsigned char* rgba) {
    auto it = textures.find(name);
    if (it != textures.end() && it->second.id && it->second.id != white.id)
        glDeleteTextures(1, &it->second.id);
    GlTexture t;
    t.id = upload(w, h, rgba);
    t.width = w;
    t.height = h;
    t.smoothAlongV = IsSmoothAlongV(w, h, rgba);
    // Overwrites the entry in place, so a reference to it sees the new texture.
    if (it != textures.end()) return it->second = t;
    return textures.emplace(name, t).first->second;
}

}  // namespace Engine
