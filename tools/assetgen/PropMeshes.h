#pragma once
// Meshes of the field props: the pole decoration and the coin star.
#include "tools/assetgen/ObjMesh.h"

namespace AssetGen {

ObjMesh BuildPoleMesh();
ObjMesh BuildCoinStarMesh();

}  // namespace AssetGen
