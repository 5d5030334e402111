/*
 * Creates the image's own "UI" material on first request, then reuses it.
 */
#include "engine/ui/Image.h"

namespace Engine {

Material& Image::GetMaterial() {
    if (!material) material = std::make_unique<Material>("UI");
    return *material;
}

}  // namespace Engine
