#pragma once
// A textured or plain rectangle on a canvas.
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    // Texture by resource path ("UI/coin"); empty = plain colour.
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string path) { sprite = std::move(path); }
    // Corner radius in canvas units, for rounded panels.
    float cornerRadius = 0;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    // Per-image material (e.g. a "_MaskTex" offset for meters); created on first use.
    Engine::Material& GetMaterial();
    const Engine::Material* MaterialIfAny() const { return material.get(); }

  private:
    std::string sprite;
    std::unique_ptr<Engine::Material> material;
};

}  // namespace Engine
