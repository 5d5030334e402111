#pragma once
// Which way a mesh's outside faces wind, when it has an outside. A closed mesh (every edge
// shared by exactly two triangles that run it in opposite directions) hides its back faces
// behind its front ones from any eye outside it, so a renderer may skip them: about a tenth
// of a software rasteriser's work while the bot plays. Open meshes (a flag, a target disc,
// a quad) are seen from both sides and keep every face.
#include <cstdint>

#include "engine/render/Mesh.h"

namespace Engine {

enum class OutsideWinding : int8_t {
    None,              // open, inconsistent or flat: draw both sides
    CounterClockwise,  // seen from outside, in the mesh's own right-handed axes
    Clockwise,
};

OutsideWinding FindOutsideWinding(const Mesh& mesh);

}  // namespace Engine
