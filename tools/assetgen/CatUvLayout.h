#pragma once
// Where each part of a cat lives in its 256 x 256 skin "Neko/Texture/MyCat_<n>.png",
// shared by the skin painter, the cat meshes and anyone drawing a cat.
//
// Pixel rectangles are given in PNG pixels with y down from the top row. Texture
// coordinates follow the mesh files (MeshFormat.h): u = x / 256, v = 1 - y / 256, so
// v = 0 is the bottom row of the image (load the PNG flipped for OpenGL).
//
//   +--------------------------------------------------------------+  y = 0
//   | BODY: around the body left to right, front (neck) at the top, |
//   |       rump at the bottom; u = 0 and u = 1 meet under the belly, |
//   |       the middle column is the spine.                          |
//   +-------------------------------+------------------------------+  y = 128
//   | FACE: the head seen from the  | HEAD_BACK: the head seen     |
//   |       front (orthographic,    |            from behind       |
//   |       cat's right on the      +-------+-------+------+-------+  y = 192
//   |       image's left), top of   | EAR   | EAR   | LEG  | TAIL  |
//   |       the head at the top     | OUTER | INNER |      |       |
//   +-------------------------------+-------+-------+------+-------+  y = 256
//   x = 0                        x = 128   160     192    224    256
//
// BODY runs belly (u = 0) - right flank (+x, u = 0.25) - spine (0.5) - left flank (0.75).
// LEG: around the leg left to right, hip at the top, paw pad in the bottom 12 pixels.
// TAIL: around the tail left to right, base at the top, tip at the bottom.
// EAR_OUTER / EAR_INNER: a triangle with its tip at the top centre and its base along
// the bottom edge. Meshes keep UV_INSET_PX pixels away from every rectangle's border so
// that filtering never reaches a neighbour.
namespace AssetGen::CatUv {

inline constexpr int SKIN_SIZE = 256;
inline constexpr int UV_INSET_PX = 2;

struct PixelRect {
    int x, y, w, h;
};

inline constexpr PixelRect BODY{0, 0, 256, 128};
inline constexpr PixelRect FACE{0, 128, 128, 128};
inline constexpr PixelRect HEAD_BACK{128, 128, 128, 64};
inline constexpr PixelRect EAR_OUTER{128, 192, 32, 64};
inline constexpr PixelRect EAR_INNER{160, 192, 32, 64};
inline constexpr PixelRect LEG{192, 192, 32, 64};
inline constexpr PixelRect TAIL{224, 192, 32, 64};
inline constexpr int PAW_PAD_PX = 12;

// Texture coordinates of a point (s, t) in [0, 1]^2 of a rectangle, s to the right and
// t downwards, kept UV_INSET_PX inside it.
struct Uv {
    float u, v;
};
constexpr Uv InRect(const PixelRect& r, float s, float t) {
    float inset = static_cast<float>(UV_INSET_PX);
    float x = static_cast<float>(r.x) + inset + s * (static_cast<float>(r.w) - 2 * inset);
    float y = static_cast<float>(r.y) + inset + t * (static_cast<float>(r.h) - 2 * inset);
    float size = static_cast<float>(SKIN_SIZE);
    return {x / size, 1.0f - y / size};
}

// Face features in FACE coordinates: x and y in [-1, 1] across the head's front, y up.
inline constexpr float EYE_X = 0.36f;
inline constexpr float EYE_Y = 0.10f;
inline constexpr float NOSE_Y = -0.20f;

}  // namespace AssetGen::CatUv
