/*
 * Collects triangles into named groups and turns them into OBJ-style text. Group opens a part,
 * Triangle filters and orients each face before adding it to the latest part, and ToObjText merges
 * equal corner data into shared, numbered lines. Save writes that text in binary mode, so line
 * endings stay "\n" on Windows too.
 */
#include "tools/assetgen/ObjMesh.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <tuple>

namespace AssetGen {
namespace {
// Four decimals keep files small; 0.1 mm is far below what a cat needs.
std::string fmt4(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    // Keys are compared as text, so "-0.0000" would give zero a second entry.
    if (s == "-0.0000") s = "0.0000";
    return s;
}

template <class Key>
int indexOf(std::map<Key, int>& table, std::vector<Key>& order, const Key& k) {
    auto it = table.find(k);
    if (it != table.end()) return it->second;
    // Ids start at 1, as OBJ indices do. Id k is order[k - 1], so the lines must be written in
    // vector order.
    int id = static_cast<int>(order.size()) + 1;
    table.emplace(k, id);
    order.push_back(k);
    return id;
}
}  // namespace

void ObjMesh::Group(std::string name) {
    parts.push_back({std::move(name), {}});
}

void ObjMesh::Triangle(Corner a, Corner b, Corner c) {
    Vec3 n = Cross(b.pos - a.pos, c.pos - a.pos);
    // The length of n is twice the triangle's area; faces where it is below 1e-7 are dropped.
    if (Dot(n, n) < 1e-14f) return;
    if (parts.empty()) Group("default");
    Vec3 avg = a.normal + b.normal + c.normal;
    if (Dot(n, avg) < 0) std::swap(b, c);
    parts.back().tris.push_back({a, b, c});
}

size_t ObjMesh::TriangleCount() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.tris.size();
    return n;
}

std::string ObjMesh::ToObjText(const std::string& header) const {
    using S3 = std::tuple<std::string, std::string, std::string>;
    using S2 = std::pair<std::string, std::string>;
    std::map<S3, int> vIds, nIds;
    std::map<S2, int> tIds;
    std::vector<S3> vs, ns;
    std::vector<S2> ts;
    std::string faces;
    for (const Part& p : parts) {
        if (p.tris.empty()) continue;
        faces += "g " + p.name + "\n";
        for (const auto& tri : p.tris) {
            faces += "f";
            for (const Corner& c : tri) {
                Vec3 nn = Normalized(c.normal);
                int vi = indexOf(vIds, vs, S3{fmt4(c.pos.x), fmt4(c.pos.y), fmt4(c.pos.z)});
                int ti = indexOf(tIds, ts, S2{fmt4(c.u), fmt4(c.v)});
                int ni = indexOf(nIds, ns, S3{fmt4(nn.x), fmt4(nn.y), fmt4(nn.z)});
                faces +=
                    " " + std::to_string(vi) + "/" + std::to_string(ti) + "/" + std::to_string(ni);
            }
            faces += "\n";
        }
    }
    // The header is copied as is, so a non-empty one must end with a newline. The faces go last,
    // after the lines their ids refer to.
    std::string out = header;
    for (const S3& v : vs)
        out += "v " + std::get<0>(v) + " " + std::get<1>(v) + " " + std::get<2>(v) + "\n";
    for (const S2& t : ts) out += "vt " + t.first + " " + t.second + "\n";
    for (const S3& n : ns)
        out += "vn " + std::get<0>(n) + " " + std::get<1>(n) + " " + std::get<2>(n) + "\n";
    return out + faces;
}

bool ObjMesh::Save(const std::string& path, const std::string& header) const {
    std::ofstream out(path, std::ios::binary);
    out << ToObjText(header);
    return static_cast<bool>(out);
}

}  // namespace AssetGen
