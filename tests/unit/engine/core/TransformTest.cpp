/*
 * Checks rotation math against known directions, then the link between local and world values in a
 * parent-child tree. The hierarchy tests build a Scene directly and read transforms back without
 * running frames. The last one compares the world matrices bit for bit with ones rebuilt from
 * local values, after many kinds of move, so that a matrix kept too long shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformMath, YawCarriesForwardTowardsPlusX) {
    // Sine and cosine of 45 degrees, about 0.7071: a yaw turns forward into (sin, 0, cos).
    const float s = std::sqrt(0.5f);
    struct Case {
        float yaw;
        Vector3 forward;
    } cases[] = {
        {0, {0, 0, 1}}, {45, {s, 0, s}}, {-45, {-s, 0, s}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        ExpectNear(Quaternion::Euler(0, c.yaw, 0) * Vector3::Forward(), c.forward);
    }
}

TEST(TransformMath, EulerRoundTrip) {
    // Angles come back in the form they went in, so the second case expects 315 and would fail on
    // the equal turn of -45. The tolerance is wider than the default because the values are
    // degrees that went through a quaternion.
    for (Vector3 e : {Vector3{0, 45, 0}, Vector3{0, 315, 0}, Vector3{30, 60, 10}, Vector3{45, 0, 0},
                      Vector3{0, 0, 90}}) {
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e, 1e-3f);
    }
}

TEST(TransformHierarchy, WorldAndLocalAgree) {
    Scene scene("t", 0);
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.GetTransform());
    parent.GetTransform().SetLocalPosition({1, 2, 3});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    // Scaling gives (0, 0, 2), the turn gives (2, 0, 0), and adding the parent's position gives
    // (3, 2, 3).
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Parent turned +90 about y: its +z points along world +x, scaled by 2.
    ExpectNear(child.GetTransform().Position(), {3, 2, 3});
    // The way back: the offset from the parent is (0, 0, 2), undoing the turn gives (-2, 0, 0),
    // and halving for the scale gives (-1, 0, 0).
    child.GetTransform().SetPosition({1, 2, 5});
    ExpectNear(child.GetTransform().LocalPosition(), {-1, 0, 0});
    // The child has no rotation of its own, so its forward is the parent's.
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
}

TEST(TransformHierarchy, ReparentKeepsWorldPose) {
    Scene scene("t", 0);
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    a.GetTransform().SetPosition({5, 0, 0});
    b.GetTransform().SetPosition({1, 1, 1});
    // By default the world position is kept and the local one is recomputed: (1, 1, 1) - (5, 0, 0)
    // = (-4, 1, 1).
    b.GetTransform().SetParent(&a.GetTransform());
    ExpectNear(b.GetTransform().Position(), {1, 1, 1});
    ExpectNear(b.GetTransform().LocalPosition(), {-4, 1, 1});
    EXPECT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(a.GetTransform().Find("b"), &b.GetTransform());
    // With false the local values are kept instead, so the old local position becomes the world
    // position.
    b.GetTransform().SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), {-4, 1, 1});
}

// A transform keeps its world matrix until something at or above it moves. After any move the
// matrix must be exactly the one built afresh from the local values, parent first.
Matrix4x4 builtAfresh(const Transform& t) {
    Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // Multiplies from the root down, (top * mid) * leaf. Another grouping could round differently
    // and break the exact comparison.
    return t.Parent() ? builtAfresh(*t.Parent()) * local : local;
}

// Stricter than comparing floats: 0 and -0 count as different. It needs m to be an array, or
// sizeof would not cover the elements.
bool sameBits(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

TEST(TransformHierarchy, WorldMatrixFollowsEveryMove) {
    struct Tree {
        Transform& top;
        Transform& mid;
        Transform& leaf;
        Transform& other;  // a root beside them
    };
    const struct {
        const char* what;
        std::function<void(Tree&)> move;
        // Set where the leaf is meant to stay put, which turns off the check that it moved.
        bool keepsTheWorldPose = false;
    } cases[] = {
        {"top's local position",
         [](Tree& t) {
             t.top.SetLocalPosition({4, -1, 2});
         }},
        {"top's local rotation",
         [](Tree& t) { t.top.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
        {"mid's local euler angles",
         [](Tree& t) {
             t.mid.SetLocalEulerAngles({10, 0, 20});
         }},
        {"mid's local scale",
         [](Tree& t) {
             t.mid.SetLocalScale({3, 3, 3});
         }},
        {"mid's world position",
         [](Tree& t) {
             t.mid.SetPosition({0, 5, 0});
         }},
        {"mid's world rotation", [](Tree& t) { t.mid.SetRotation(Quaternion::Euler(0, 0, 45)); }},
        {"mid translated",
         [](Tree& t) {
             t.mid.Translate({1, 1, 1});
         }},
        {"top rotated",
         [](Tree& t) {
             t.top.Rotate({0, 15, 0});
         }},
        {"mid looks at a point",
         [](Tree& t) {
             t.mid.LookAt({3, 0, -2});
         }},
        {"mid under another parent", [](Tree& t) { t.mid.SetParent(&t.other); }, true},
        {"mid under another, local values kept", [](Tree& t) { t.mid.SetParent(&t.other, false); }},
        {"mid made a root", [](Tree& t) { t.mid.SetParent(nullptr, false); }},
        {"leaf's own position",
         [](Tree& t) {
             t.leaf.SetLocalPosition({0, 0, 9});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case, so that no move builds on an earlier one.
        Scene scene("t", 0);
        GameObject& top = scene.CreateObject("top");
        GameObject& mid = scene.CreateObject("mid", &top.GetTransform());
        GameObject& leaf = scene.CreateObject("leaf", &mid.GetTransform());
        GameObject& other = scene.CreateObject("other");
        Tree tree{top.GetTransform(), mid.GetTransform(), leaf.GetTransform(),
                  other.GetTransform()};
        // These values put the leaf at (2, 2, 3): its (0, 0, 1) turns to (1, 0, 0) under mid and
        // is shifted by top. The scale on other makes a move beneath it visible, as keeping local
        // values there gives (2, 0, 0).
        tree.top.SetLocalPosition({1, 2, 3});
        tree.mid.SetLocalEulerAngles({0, 90, 0});
        tree.leaf.SetLocalPosition({0, 0, 1});
        tree.other.SetLocalScale({2, 2, 2});
        // Every matrix is kept before the move.
        for (Transform* t : {&tree.leaf, &tree.other}) t->LocalToWorldMatrix();
        Vector3 before = tree.leaf.Position();
        c.move(tree);
        // The leaf is read before mid, so it must notice a change above it without mid having been
        // asked first.
        EXPECT_TRUE(sameBits(tree.leaf.LocalToWorldMatrix(), builtAfresh(tree.leaf)));
        EXPECT_TRUE(sameBits(tree.mid.LocalToWorldMatrix(), builtAfresh(tree.mid)));
        Vector3 after = tree.leaf.Position();
        if (!c.keepsTheWorldPose) {
            // Guards the case itself: if the leaf stayed where it was, an outdated matrix could
            // pass the comparisons above.
            EXPECT_TRUE(before.x != after.x || before.y != after.y || before.z != after.z)
                << "the case does not move the leaf";
        }
    }
}

}  // namespace
