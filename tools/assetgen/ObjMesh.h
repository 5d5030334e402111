#pragma once
// Triangle soup with per-corner position, uv and normal, written as the game's text
// mesh format (see MeshFormat.h).
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace AssetGen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Normalized(Vec3 a) {
    float l = std::sqrt(Dot(a, a));
    return l > 1e-12f ? a * (1.0f / l) : Vec3{0, 1, 0};
}

struct Corner {
    Vec3 pos;
    float u = 0, v = 0;
    Vec3 normal;
};

class ObjMesh {
  public:
    // Starts a named group ("g" line); parts of the cat are grouped for animation.
    void Group(std::string name);
    // Adds a triangle unless it is degenerate. Winding is flipped when needed so that
    // cross(b - a, c - a) points along the corners' normals (outward).
    void Triangle(Corner a, Corner b, Corner c);
    size_t TriangleCount() const;
    std::string ToObjText(const std::string& header) const;
    bool Save(const std::string& path, const std::string& header) const;

  private:
    struct Part {
        std::string name;
        std::vector<std::array<Corner, 3>> tris;
    };
    std::vector<Part> parts;
};

}  // namespace AssetGen
