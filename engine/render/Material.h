#pragma once
// What a renderer needs to shade a mesh: a shader name, a colour, float parameters
// ("_Target") and textures with tiling and offset ("_MainTex", "_MaskTex").
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

struct TextureSlot {
    std::string path;  // resource path of the texture; empty = none
    Vector2 tiling{1, 1};
    Vector2 offset{0, 0};
};

class Material {
  public:
    explicit Material(std::string shader = "Standard") : shader(std::move(shader)) {}

    const std::string& Shader() const { return shader; }
    void SetShader(std::string s) { shader = std::move(s); }
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    bool transparent = false;
    int renderQueue = 2000;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }

    void SetTexture(std::string_view name, std::string path);
    const TextureSlot* GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 tiling);
    Vector2 GetTextureScale(std::string_view name) const;

    const std::map<std::string, float, std::less<>>& Floats() const { return floats; }
    const std::map<std::string, TextureSlot, std::less<>>& Textures() const { return textures; }

  private:
    TextureSlot& slot(std::string_view name);
    std::string shader;
    Color color = Color::White();
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, TextureSlot, std::less<>> textures;
};

}  // namespace Engine
