#pragma once
// Resource paths (without extension) of everything catroad-assetgen writes under
// resources/. Textures are 8-bit RGBA PNG, sounds 16-bit mono 44.1 kHz WAV, meshes the
// text format of MeshFormat.h. Unless said otherwise a texture is white or grey with
// alpha so that the material's "_Target" ramp colour (ColorRamps.h) can tint it.
#include <array>
#include <string>
#include <string_view>

namespace AssetGen::Catalog {

inline constexpr int CAT_COUNT = 12;
// Cat number n = cat id + 1 (1 ... 12) is appended to these.
inline constexpr std::string_view CAT_TEXTURE_PREFIX = "Neko/Texture/MyCat_";  // 256 x 256
inline constexpr std::string_view CAT_MESH_PREFIX = "Neko/Mesh/MyCat_";
inline constexpr std::string_view CAT_ICON_PREFIX = "Neko/Icon/MyCat_";  // 128 x 128 portrait

inline std::string CatTexture(int catNo) {
    return std::string(CAT_TEXTURE_PREFIX) + std::to_string(catNo);
}
inline std::string CatMesh(int catNo) {
    return std::string(CAT_MESH_PREFIX) + std::to_string(catNo);
}
inline std::string CatIcon(int catNo) {
    return std::string(CAT_ICON_PREFIX) + std::to_string(catNo);
}

// Floor shading of blocks, multiplied with the floor colour (128 x 128, opaque grey):
// lit from the upper left of the screen for blocks turned to the right and to the left.
inline constexpr std::string_view BLOCK_GRAD_RIGHT = "Block/Texture/BlockGrad_R";
inline constexpr std::string_view BLOCK_GRAD_LEFT = "Block/Texture/BlockGrad_L";
// Pole decoration: mesh and its own colours (64 x 64, opaque).
inline constexpr std::string_view POLE_MESH = "Block/Mesh/Pole";
inline constexpr std::string_view POLE_TEXTURE = "Block/Texture/Pole";

// Road planks, 64 x 256, opaque, in full colour: u across the road, v along it; seamless
// in v, one image per world unit of road (texture scale (1, s x 0.1)).
inline constexpr std::string_view ROAD_TEXTURE = "Road/Texture/Road";
// Growth guide: a dashed line along v, 32 x 64, white with alpha, seamless in v.
inline constexpr std::string_view ROAD_GUIDE_TEXTURE = "Road/Texture/RoadGuide";

// Just-point marks seen from above, 128 x 128: a ring for the normal look, a ring with
// rays for the bonus look. White with alpha, tinted by the block ramp.
inline constexpr std::string_view JUSTPOINT_NORMAL = "JustPoint/Texture/JustPointNormal";
inline constexpr std::string_view JUSTPOINT_BONUS = "JustPoint/Texture/JustPointBonus";

// The coin: a gold star sprite (128 x 128, full colour with alpha) and a star mesh
// whose faces are mapped onto the sprite.
inline constexpr std::string_view COIN_STAR_TEXTURE = "Coin/Texture/Star";
inline constexpr std::string_view COIN_STAR_MESH = "Coin/Mesh/Star";

// "_Target" ramps (ColorRamps.h).
inline constexpr std::string_view BLOCK_RAMP = "Ramp/BlockRamp";
inline constexpr std::string_view BACKGROUND_RAMP = "Ramp/BackgroundRamp";

// Backdrop, multiplied with the background ramp colour: a sky gradient (4 x 256,
// opaque, lighter at the top) and two rows of hills for the "BgParts_Middle" and
// "BgParts_Top" layers (512 x 128, grey with alpha, seamless in u).
inline constexpr std::string_view BG_GRADIENT = "Background/Texture/BgGradient";
inline constexpr std::string_view BG_PARTS_MIDDLE = "Background/Texture/BgParts_Middle";
inline constexpr std::string_view BG_PARTS_TOP = "Background/Texture/BgParts_Top";

// Particle sprites, white with alpha unless said otherwise.
inline constexpr std::string_view EFF_SOFT_DOT = "Effect/Texture/Soft";        // 64 x 64
inline constexpr std::string_view EFF_STAR = "Effect/Texture/Star";            // 64 x 64
inline constexpr std::string_view EFF_SPARKLE = "Effect/Texture/Sparkle";      // 64 x 64
inline constexpr std::string_view EFF_RING = "Effect/Texture/Ring";            // 128 x 128
inline constexpr std::string_view EFF_STREAK = "Effect/Texture/Streak";        // 128 x 32
inline constexpr std::string_view EFF_FOOTPRINT = "Effect/Texture/FootStamp";  // 64 x 64, grey
inline constexpr std::string_view EFF_DRAGONFLY = "Effect/Texture/Dragonfly";  // 128 x 128, colour
inline constexpr std::string_view EFF_CONFETTI = "Effect/Texture/Confetti";    // 64 x 64
// The cat's blob shadow seen from above: black, alpha fading out towards the rim.
inline constexpr std::string_view EFF_SHADOW = "Effect/Texture/Shadow";  // 64 x 64

// Canvas textures. Meter masks (METER_MASK_WIDTH x 4, white, alpha 1 left of an edge and
// 0 right of it): the countdown meters' mask cuts at half its width, the stage progress
// bar's at 0.74 of it, where their "_MaskTex" offsets put an empty meter.
inline constexpr int METER_MASK_WIDTH = 1000;
inline constexpr float GAUGE_MASK_EDGE = 0.5f;
inline constexpr float PROGRESS_MASK_EDGE = 0.74f;
inline constexpr std::string_view UI_GAUGE_MASK = "UI/Texture/GaugeMask";
inline constexpr std::string_view UI_PROGRESS_MASK = "UI/Texture/ProgressMask";
// The tutorial's pressing finger, 256 x 256, full colour with alpha.
inline constexpr std::string_view UI_TUTORIAL_FINGER = "UI/Texture/TutorialFinger";

// Sounds: effects under "Sound/SE/", loops (whole cycles, seamless) under "Sound/BGM/".
inline constexpr std::array<std::string_view, 9> SE_NAMES = {
    "MyCat_phit1", "MyCat_phit2", "MyCat_phit3", "MyCat_hit",    "MyCat_mew",
    "MyCat_star",  "MyCat_fall",  "MyCat_clear", "MyCat_s_count"};
inline constexpr std::array<std::string_view, 3> BGM_NAMES = {"MyCat_ambient", "MyCat_build",
                                                              "MyCat_walk"};

// Written last; lists every file above, one relative path per line.
inline constexpr std::string_view MANIFEST = "assetgen_manifest.txt";

}  // namespace AssetGen::Catalog
