#pragma once
// Builds a cat's low-poly mesh from its shape, uv mapped into the skin layout.
#include "tools/assetgen/CatLooks.h"
#include "tools/assetgen/ObjMesh.h"

namespace AssetGen {

struct CatMesh {
    ObjMesh mesh;
    std::string pivots;  // "# pivot <group> x y z" lines for the file header
};

CatMesh BuildCatMesh(const CatShape& shape);

}  // namespace AssetGen
