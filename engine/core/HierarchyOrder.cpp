/*
 * Compares two transforms by their place in the tree, using parent links and sibling positions.
 * Both are lifted to the same depth, then climbed together until they share a parent, where
 * sibling order decides.
 */
#include "engine/core/HierarchyOrder.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
int depthOf(const Transform* t) {
    int d = 0;
    for (; t->Parent(); t = t->Parent()) ++d;
    return d;
}
// Position of `t` among its siblings (or among its scene's roots).
size_t indexAmongSiblings(const Transform& t) {
    const auto& sib = t.Parent() ? t.Parent()->Children() : t.GetGameObject().GetScene().Roots();
    return static_cast<size_t>(std::find(sib.begin(), sib.end(), &t) - sib.begin());
}
}  // namespace

bool VisitedBefore(const Transform& first, const Transform& second) {
    const Transform* a = &first;
    const Transform* b = &second;
    const int depthA = depthOf(a), depthB = depthOf(b);
    int da = depthA, db = depthB;
    while (da > db) {
        a = a->Parent();
        --da;
    }
    while (db > da) {
        b = b->Parent();
        --db;
    }
    if (a == b) return depthA < depthB;  // an ancestor comes before its descendants
    // Two roots both have a null parent, so the climb ends there at the latest, even for objects
    // of different scenes.
    while (a->Parent() != b->Parent()) {
        a = a->Parent();
        b = b->Parent();
    }
    // Root positions of different scenes can't be compared, so the scenes' addresses decide: a
    // consistent order, but not one of loading.
    if (!a->Parent() && &a->GetGameObject().GetScene() != &b->GetGameObject().GetScene())
        return &a->GetGameObject().GetScene() < &b->GetGameObject().GetScene();
    return indexAmongSiblings(*a) < indexAmongSiblings(*b);
}

}  // namespace Engine
