#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace Engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformMath, YawCarriesForwardTowardsPlusX) {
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
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Parent turned +90 about y: its +z points along world +x, scaled by 2.
    ExpectNear(child.GetTransform().Position(), {3, 2, 3});
    child.GetTransform().SetPosition({1, 2, 5});
    ExpectNear(child.GetTransform().LocalPosition(), {-1, 0, 0});
    ExpectNear(child.GetTransform().Forward(), {1, 0, 0});
}

TEST(TransformHierarchy, ReparentKeepsWorldPose) {
    Scene scene("t", 0);
    GameObject& a = scene.CreateObject("a");
    GameObject& b = scene.CreateObject("b");
    a.GetTransform().SetPosition({5, 0, 0});
    b.GetTransform().SetPosition({1, 1, 1});
    b.GetTransform().SetParent(&a.GetTransform());
    ExpectNear(b.GetTransform().Position(), {1, 1, 1});
    ExpectNear(b.GetTransform().LocalPosition(), {-4, 1, 1});
    EXPECT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(a.GetTransform().Find("b"), &b.GetTransform());
    b.GetTransform().SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), {-4, 1, 1});
}

}  // namespace
