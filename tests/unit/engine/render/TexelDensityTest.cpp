// A flat mesh facing the camera squarely may drop its mipmaps only while it is magnified:
// the bound must follow distance, size, tiling and the texture's own size, and give up on
// anything foreshortened or behind the eye.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"
#include "engine/render/TexelDensity.h"

using namespace Engine;

namespace {

constexpr int W = 540, H = 960;
constexpr float FOV = 60;

// Where one unit of a mesh at `distance` covers 512 pixels on screen.
float distanceFor512PixelsPerUnit() {
    // Half the screen height, 480 pixels, spans distance * tan(30 degrees) units. Solving for 512
    // pixels per unit gives about 1.62.
    return (H / 2.0f) / (512.0f * std::tan(FOV * 0.5f * DEG2RAD));
}

TEST(TexelDensity, ASquarelyFacedQuadIsMagnifiedUntilItsTexelsOutnumberItsPixels) {
    const Matrix4x4 proj = Matrix4x4::Perspective(FOV, static_cast<float>(W) / H, 0.3f, 200);
    const auto quad = Mesh::Quad({1, 1});
    FlatUv uv;
    // The uv map is found once in the mesh's own space; the cases differ only in matrix and
    // texture size.
    ASSERT_TRUE(FindFlatUv(*quad, uv));
    const float d = distanceFor512PixelsPerUnit();
    struct Case {
        const char* what;
        Vector3 at, scale;
        Quaternion turn;
        Vector2 texels;
        // Texels across the quad divided by the pixels it covers, on the denser axis: 256 / 512 =
        // 0.5, and twice the distance leaves 256 pixels, so 1.0. At 45 degrees a one pixel step
        // moves 0.354 texels along both texture axes, and the expected 0.707 is their sum.
        float expected;  // infinity: not squarely faced
    } cases[] = {
        {"256 texels over 512 pixels", {0, 0, d}, {1, 1, 1}, {}, {256, 256}, 0.5f},
        {"off to the side, still square", {0.3f, -0.2f, d}, {1, 1, 1}, {}, {256, 256}, 0.5f},
        {"twice as big on screen", {0, 0, d}, {2, 2, 1}, {}, {256, 256}, 0.25f},
        {"twice as far", {0, 0, 2 * d}, {1, 1, 1}, {}, {256, 256}, 1.0f},
        {"tiled four times across", {0, 0, d}, {1, 1, 1}, {}, {1024, 256}, 2.0f},
        {"a wide image, the wider axis counts", {0, 0, d}, {1, 1, 1}, {}, {384, 128}, 0.75f},
        {"turned in its plane",
         {0, 0, d},
         {1, 1, 1},
         Quaternion::Euler(0, 0, 90),
         {384, 128},
         0.75f},
        {"turned 45 degrees in its plane",
         {0, 0, d},
         {1, 1, 1},
         Quaternion::Euler(0, 0, 45),
         {256, 256},
         0.5f * std::sqrt(2.0f)},
        {"tilted away", {0, 0, d}, {1, 1, 1}, Quaternion::Euler(0, 30, 0), {256, 256}, INFINITY},
        {"behind the eye", {0, 0, -d}, {1, 1, 1}, {}, {256, 256}, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float got =
            MaxTexelsPerPixel(proj * Matrix4x4::TRS(c.at, c.turn, c.scale), uv, {c.texels, W, H});
        // Infinity needs its own check, because the difference of two infinities is NaN and no
        // tolerance accepts it.
        if (std::isinf(c.expected))
            EXPECT_TRUE(std::isinf(got)) << got;
        else
            EXPECT_NEAR(got, c.expected, 1e-3f * c.expected);
    }
}

TEST(TexelDensity, OnlyFlatMeshesWithUvsFollowingTheirPlaneQualify) {
    FlatUv uv;
    ASSERT_TRUE(FindFlatUv(*Mesh::Quad({4, 2}, 16), uv)) << "a quad in bands";
    // perX is the change in uv for one unit along x and perY the same along y, so a quad 4 wide
    // and 2 high gives 1/4 and 1/2, however many bands it has.
    EXPECT_NEAR(uv.perX.x, 0.25f, 1e-6f);
    EXPECT_NEAR(uv.perX.y, 0.0f, 1e-6f);
    EXPECT_NEAR(uv.perY.x, 0.0f, 1e-6f);
    EXPECT_NEAR(uv.perY.y, 0.5f, 1e-6f);
    struct Case {
        const char* what;
        std::function<void(Mesh&)> spoil;
    } cases[] = {
        {"a corner lifted out of the plane", [](Mesh& m) { m.positions[0].z += 0.01f; }},
        {"a uv off the plane's map", [](Mesh& m) { m.uvs[1].x += 0.1f; }},
        {"no uvs", [](Mesh& m) { m.uvs.clear(); }},
    };
    // Each case breaks one condition on an otherwise good quad, so the refusal is due to that
    // condition.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = Mesh::Quad({1, 1});
        c.spoil(*m);
        EXPECT_FALSE(FindFlatUv(*m, uv));
    }
    // Each face of a box is flat, but they lie in different planes, so no single map fits.
    EXPECT_FALSE(FindFlatUv(*Mesh::Box({1, 1, 1}), uv));
}

}  // namespace
