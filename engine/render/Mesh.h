#pragma once
// Triangle geometry. Built in code (boxes, quads, cylinders) or read from the game's
// small mesh files; a renderer uploads it once, keyed by the mesh's address and version.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;  // optional, per vertex
    std::vector<uint32_t> indices;
    uint32_t version = 1;  // bump after editing so a renderer re-uploads

    // Axis-aligned box centred on `center`.
    static std::shared_ptr<Mesh> Box(Vector3 size, Vector3 center = {});
    // Quad in the x-y plane facing -z (towards a camera looking down +z).
    // `rows` > 1 splits it into bands along y (the same picture, more vertices for what is
    // worked out per vertex).
    static std::shared_ptr<Mesh> Quad(Vector2 size, int rows = 1);
    // Quad in the x-z plane facing up.
    static std::shared_ptr<Mesh> FloorQuad(Vector2 size);
    // Cylinder along y from 0 to height.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 16);
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 8, int segments = 12);
    // Reads the text mesh format ("v x y z", "vn", "vt", "f a b c" with 1-based
    // v/vt/vn triplets); nullptr when the file is missing or malformed.
    static std::shared_ptr<Mesh> LoadObj(const std::string& resourcePath);

    void Append(const Mesh& other, const Matrix4x4& transform);
};

}  // namespace Engine
