/*
 * Holds the fixed table that drives both mesh and skin generation. Each row pairs a palette and a
 * coat pattern with a body shape, where the shape helper starts from the CatShape defaults and
 * applies only that row's changes. The table is built on the first call and shared read-only by
 * callers afterwards.
 */
#include "tools/assetgen/CatLooks.h"

namespace AssetGen {
namespace {
// Hands the tweak a default CatShape to edit in place. A row therefore lists only what differs,
// and changing a default in CatShape also moves each row that does not override it.
CatShape shape(auto&& tweak) {
    CatShape s;
    tweak(s);
    return s;
}
}  // namespace

const std::array<CatLook, 12>& CatLooks() {
    // Rows fill CatLook by position, and the colours all share one type, so two swapped values
    // compile without complaint. A row's position is the cat's id, so reordering rows renumbers
    // the cats. With fewer than twelve rows the remaining entries would have a null name.
    static const std::array<CatLook, 12> looks = {{
        {"Black", CatPattern::Solid, 0x2b2a33, 0x2b2a33, 0x2b2a33, 0x3b3a46, 0x8a5a6a, 0xf5c542,
         0xf5c542, 0x3a2a30, true, shape([](CatShape&) {})},
        {"Orange", CatPattern::Tabby, 0xf29a3a, 0xd06a22, 0xd06a22, 0xfbe4bf, 0xf4a7a7, 0x8cc63f,
         0x8cc63f, 0xf08a9a, false, shape([](CatShape& s) {
             s.bodyRx = 0.135f, s.bodyRy = 0.13f, s.legLength = 0.12f, s.tailLength = 0.3f;
         })},
        {"Green", CatPattern::Solid, 0x79c76a, 0x5aa850, 0x5aa850, 0xd9f2c9, 0xf6b0b8, 0xf0a030,
         0xf0a030, 0xe77f92, false,
         shape([](CatShape& s) { s.earHeight = 0.095f, s.tailCurl = 0.8f; })},
        {"Blue", CatPattern::Solid, 0x5b9ee8, 0x3f7fcc, 0x3f7fcc, 0xd5e8ff, 0xf6b0c8, 0xffd84a,
         0xffd84a, 0xe8809a, false,
         shape([](CatShape& s) { s.bodyRx = 0.11f, s.legLength = 0.14f, s.headRx = 0.135f; })},
        {"Buti", CatPattern::Spotted, 0xf6f3ec, 0x2d2b2e, 0x2d2b2e, 0xfbf9f4, 0xf3a6b3, 0xb5cf3c,
         0xb5cf3c, 0xf090a0, false, shape([](CatShape& s) { s.tailLength = 0.26f; })},
        {"Tiger", CatPattern::Tiger, 0xdaa55c, 0x3b2a1e, 0x3b2a1e, 0xf4e4c4, 0xeea0a0, 0xc8d040,
         0xc8d040, 0xd9808a, false, shape([](CatShape& s) {
             s.bodyRz = 0.22f, s.bodyRx = 0.13f, s.tailLength = 0.36f, s.tailRadius = 0.035f;
         })},
        {"Hati", CatPattern::Hachiware, 0x26252c, 0x26252c, 0x26252c, 0xf7f5f0, 0x8a5a6a, 0xf2d03b,
         0xf2d03b, 0xf08a9a, false,
         shape([](CatShape& s) { s.headRx = 0.145f, s.headRy = 0.13f; })},
        // Calico with the Japanese bobtail.
        {"Mike", CatPattern::Calico, 0xf8f5ee, 0xe8862e, 0x2e2a2a, 0xfbf9f4, 0xf3a6b3, 0xd9a03a,
         0xd9a03a, 0xf090a0, false,
         shape([](CatShape& s) { s.tailLength = 0.1f, s.tailCurl = 1.0f, s.tailRadius = 0.036f; })},
        {"Siamese", CatPattern::Points, 0xf1e6d0, 0x4a3226, 0x4a3226, 0xf8f1e2, 0xc89a90, 0x58a8ea,
         0x58a8ea, 0x3a2822, true, shape([](CatShape& s) {
             s.bodyRx = 0.105f, s.bodyRz = 0.21f, s.legLength = 0.15f, s.earHeight = 0.1f;
             s.earWidth = 0.085f, s.headRx = 0.125f, s.tailLength = 0.36f, s.tailRadius = 0.022f;
         })},
        {"Scottish", CatPattern::Tabby, 0xbdb6aa, 0x7c756c, 0x7c756c, 0xf1ebe0, 0xe8a8a8, 0xe8902a,
         0xe8902a, 0xd9808a, false, shape([](CatShape& s) {
             // foldEars moves the ear tip in the mesh and also makes the portrait draw the ears
             // after the head instead of before it.
             s.headRx = 0.15f, s.headRy = 0.14f, s.headRz = 0.135f, s.foldEars = true;
             s.earWidth = 0.07f, s.earHeight = 0.06f, s.bodyRx = 0.13f, s.legLength = 0.115f;
             s.tailRadius = 0.036f, s.tailLength = 0.28f;
         })},
        {"Russian", CatPattern::Solid, 0x7d8da2, 0x6a7a90, 0x6a7a90, 0x95a3b5, 0xb08a98, 0x4cc46a,
         0x4cc46a, 0x5d6878, true, shape([](CatShape& s) {
             s.bodyRx = 0.11f, s.legLength = 0.145f, s.earHeight = 0.095f, s.tailLength = 0.34f;
         })},
        {"Magic", CatPattern::Magic, 0x7b4fd0, 0xe47ad8, 0xfff1a0, 0xcdb6f5, 0xffd37a, 0xffcc33,
         0x40d8f0, 0xff8ab0, true,
         shape([](CatShape& s) { s.earHeight = 0.1f, s.tailLength = 0.4f, s.tailCurl = 1.0f; })},
    }};
    return looks;
}

}  // namespace AssetGen
