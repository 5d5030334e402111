#pragma once
// The game's mesh files ("*.obj" under resources/): a subset of Wavefront OBJ text.
//
//   # comment                 ignored; "# pivot <group> x y z" marks a joint
//   v x y z                   position, world units
//   vt u v                    texture coordinate, v = 0 at the bottom row of the image
//   vn x y z                  unit normal
//   g name                    starts a group of faces (a body part)
//   f a/b/c a/b/c a/b/c       one triangle: 1-based position/uv/normal indices
//
// Only triangles. Winding: cross(p2 - p1, p3 - p1) points outward, the same way as the
// vertex normals. Axes: +y up, +z forward (where the model looks), +x to the model's
// right; the origin sits on the ground under the model's centre.
//
// Cat meshes ("Neko/Mesh/MyCat_<n>"): about 0.5 units tall to the ear tips and 0.6 long
// nose to rump, uv mapped into the skin layout of CatUvLayout.h. Groups, each with a
// pivot line: body, head, ear_l, ear_r, leg_fl, leg_fr, leg_bl, leg_br, tail.
// Props: the pole ("Block/Mesh/Pole", base at the origin, 0.62 tall, pennant towards +x)
// and the coin star ("Coin/Mesh/Star", centred on the origin, 0.22 radius, facing -z and
// +z, for spinning about y).
namespace AssetGen::MeshFormat {

inline constexpr float CAT_HEIGHT_APPROX = 0.5f;
inline constexpr const char* CAT_GROUPS[] = {"body",   "head",   "ear_l",  "ear_r", "leg_fl",
                                             "leg_fr", "leg_bl", "leg_br", "tail"};

}  // namespace AssetGen::MeshFormat
