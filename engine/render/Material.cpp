/*
 * Stores shading parameters by name. Texture setters share one lookup that creates a missing slot,
 * so path, offset and scale can be set in any order; getters create nothing and answer with a
 * fallback.
 */
#include "engine/render/Material.h"

namespace Engine {

// Setting an existing parameter finds it in place, so per-frame updates don't allocate.
void Material::SetFloat(std::string_view name, float value) {
    auto it = floats.find(name);
    if (it != floats.end())
        it->second = value;
    else
        floats.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats.find(name);
    // The fallback stands in only for a missing name; a stored 0 comes back as 0.
    return it == floats.end() ? fallback : it->second;
}

// Map entries don't move when others are added, so the reference stays valid.
TextureSlot& Material::slot(std::string_view name) {
    auto it = textures.find(name);
    if (it == textures.end()) it = textures.emplace(std::string(name), TextureSlot{}).first;
    return it->second;
}

void Material::SetTexture(std::string_view name, std::string path) {
    // Only the path changes; tiling and offset set earlier are kept.
    slot(name).path = std::move(path);
}

const TextureSlot* Material::GetTexture(std::string_view name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : &it->second;
}

void Material::SetTextureOffset(std::string_view name, Vector2 o) {
    slot(name).offset = o;
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
    const TextureSlot* s = GetTexture(name);
    return s ? s->offset : Vector2{};
}
void Material::SetTextureScale(std::string_view name, Vector2 t) {
    slot(name).tiling = t;
}
Vector2 Material::GetTextureScale(std::string_view name) const {
    const TextureSlot* s = GetTexture(name);
    // The same tiling a new slot starts with, so a missing texture reads as unscaled.
    return s ? s->tiling : Vector2{1, 1};
}

}  // namespace Engine
