#pragma once
// The twelve cats: colours, coat pattern and body shape, in cat id order.
#include <array>
#include <cstdint>

namespace AssetGen {

enum class CatPattern { Solid, Tabby, Spotted, Tiger, Hachiware, Calico, Points, Magic };

struct CatShape {
    float bodyRx = 0.12f, bodyRy = 0.12f, bodyRz = 0.2f;  // half width, height, length
    float headRx = 0.14f, headRy = 0.125f, headRz = 0.125f;
    float earWidth = 0.075f, earHeight = 0.085f;
    bool foldEars = false;
    float legLength = 0.13f, legRadius = 0.035f;
    float tailLength = 0.32f, tailRadius = 0.03f, tailCurl = 0.5f;
};

struct CatLook {
    const char* name;
    CatPattern pattern;
    uint32_t fur;       // main coat
    uint32_t marking;   // stripes, patches or points
    uint32_t marking2;  // second patch colour (calico), sparkle (magic)
    uint32_t belly;     // chest, belly, muzzle
    uint32_t earInner;
    uint32_t eye, eye2;  // right and left eye
    uint32_t nose;
    bool lightWhiskers;
    CatShape shape;
};

const std::array<CatLook, 12>& CatLooks();

}  // namespace AssetGen
