#pragma once
// Textures by resource path, loaded once from PNG (rows flipped so v = 0 is the image's
// bottom row, as the meshes expect) with mipmaps. A missing or unreadable texture is
// white, with one warning per path, so a scene without its assets still draws.
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace Engine {

struct GlTexture {
    GLuint id = 0;
    int width = 1, height = 1;
    bool missing = false;
    // Each row one colour, changing by at most a step or two from row to row (the sky's
    // gradient): a mesh with enough rows can sample it per vertex instead of per pixel.
    bool smoothAlongV = false;
};

// Whether RGBA rows (`w` by `h`) make a texture `smoothAlongV`.
bool IsSmoothAlongV(int w, int h, const unsigned char* rgba);

class GlTextures {
  public:
    GlTextures() = default;
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;
    ~GlTextures();

    void Init();
    // "" is the white texture.
    const GlTexture& Get(const std::string& path);
    const GlTexture& White() const { return white; }
    // A texture built from RGBA bytes (rows bottom first); replaces any of that name.
    const GlTexture& Put(const std::string& name, int w, int h, const unsigned char* rgba);
    // Filtering with mipmaps; each axis repeats or clamps. A texture repeats only along an
    // axis where its material tiles or offsets it (the road along its length, the hills
    // across), so untiled edges never bleed in from the opposite side.
    GLuint Sampler(bool repeatU, bool repeatV) const { return samplers[repeatU][repeatV]; }
    GLuint ClampSampler() const { return samplers[0][0]; }
    // The same wrapping as `sampler` (one of the above) without mipmaps, for a texture that
    // is only ever magnified where it is drawn: the same pixels, no level of detail to work
    // out per pixel.
    GLuint LevelZeroTwin(GLuint sampler) const;
    static bool Repeats(float tiling, float offset) { return tiling != 1.0f || offset != 0.0f; }
    int Loaded() const { return static_cast<int>(textures.size()); }

  private:
    GlTexture white;
    GLuint samplers[2][2] = {}, levelZero[2][2] = {};
    std::unordered_map<std::string, GlTexture> textures;
};

}  // namespace Engine
