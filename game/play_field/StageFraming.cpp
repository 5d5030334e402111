#include "game/play_field/StageFraming.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/play_field/BlockData.h"
#include "game/play_field/EffectManager.h"
#include "game/play_field/MainCameraRig.h"

namespace GameScene {
namespace {

using Engine::Vector3;

// Where a block's centre can be: its rest position and the ends of both kinds of travel
// (the kind is drawn when it is placed).
std::vector<Vector3> centres(const StageLayoutBlock& b) {
    std::vector<Vector3> out{b.pos};
    if (!b.isMove) return out;
    Vector3 fwd = StageCheck::Forward(b.vec);
    Vector3 right{fwd.z, 0, -fwd.x};
    if (b.frontBackTravel > 0) {
        out.push_back(b.pos + fwd * b.frontBackTravel);
        out.push_back(b.pos - fwd * b.frontBackTravel);
    }
    out.push_back(b.pos + right * StageCheck::SIDE_MOVE_WIDTH);
    out.push_back(b.pos - right * StageCheck::SIDE_MOVE_WIDTH);
    return out;
}

struct View {
    Engine::Camera& camera;

    // Viewport coordinates; false behind the near plane.
    bool project(Vector3 p, float& x, float& y) const {
        Vector3 v = camera.WorldToViewportPoint(p);
        x = v.x;
        y = v.y;
        return v.z > camera.nearClip;
    }
    // How far inside the frame a point lies, as a share of its half-width or half-height,
    // whichever is less; negative outside, -1 behind the camera.
    float margin(Vector3 p) const {
        float x, y;
        if (!project(p, x, y)) return -1;
        return 1.0f - std::max(std::fabs(2 * x - 1), std::fabs(2 * y - 1));
    }
    // The block's square top, projected, overlaps the frame (separating axes of two
    // convex quads).
    bool partlyInside(const StageLayoutBlock& b, Vector3 centre) const {
        float half = BlockData{}.BlockDis[static_cast<size_t>(b.size)] * 0.5f;
        Vector3 fwd = StageCheck::Forward(b.vec) * half;
        Vector3 right = Vector3{fwd.z, 0, -fwd.x};
        std::array<Vector3, 4> corners{centre + fwd + right, centre + fwd - right,
                                       centre - fwd - right, centre - fwd + right};
        std::array<std::array<float, 2>, 4> quad{};
        for (size_t i = 0; i < 4; ++i)
            if (!project(corners[i], quad[i][0], quad[i][1])) return false;
        const std::array<std::array<float, 2>, 4> frame{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        auto separated = [](const auto& a, const auto& c) {
            for (size_t i = 0; i < 4; ++i) {
                float nx = a[(i + 1) % 4][1] - a[i][1], ny = a[i][0] - a[(i + 1) % 4][0];
                float aMin = 1e9f, aMax = -1e9f, cMin = 1e9f, cMax = -1e9f;
                for (size_t k = 0; k < 4; ++k) {
                    float pa = a[k][0] * nx + a[k][1] * ny, pc = c[k][0] * nx + c[k][1] * ny;
                    aMin = std::min(aMin, pa);
                    aMax = std::max(aMax, pa);
                    cMin = std::min(cMin, pc);
                    cMax = std::max(cMax, pc);
                }
                if (aMax < cMin || cMax < aMin) return true;
            }
            return false;
        };
        return !separated(quad, frame) && !separated(frame, quad);
    }
};

struct Rest {
    std::string fault;      // empty when the rule holds
    float tightest = 1.0f;  // smallest centre margin seen at this rest
};

// Judges every camera rest of a stage, one entry per block the cat can stand on.
std::vector<Rest> judgeRests(const std::vector<StageLayoutBlock>& blocks) {
    std::vector<Rest> out;
    if (blocks.empty()) return out;
    Engine::Scene scene("StageFraming", -1);
    Engine::GameObject& obj = scene.CreateObject("MainCamera");
    auto& camera = obj.AddComponent<Engine::Camera>();
    MainCameraRig::SetUpLens(camera);
    camera.aspect = MainCameraRig::PORTRAIT_ASPECT;
    Engine::Transform& t = obj.GetTransform();
    t.SetLocalEulerAngles(MainCameraRig::CAMERA_ANGLE);
    const View view{camera};

    const size_t n = blocks.size();
    for (size_t k = 0; k < n; ++k) {
        Rest rest;
        auto centreIn = [&](Vector3 p) {
            const float m = view.margin(p);
            rest.tightest = std::min(rest.tightest, m);
            return m >= StageFraming::CENTRE_MARGIN;
        };
        // The cat stands on block k; the camera rests where it glided to, which for a
        // moving block depends on where in its travel it was stopped.
        std::vector<Vector3> spots =
            k == 0 ? std::vector<Vector3>{blocks[0].pos} : centres(blocks[k]);
        for (const Vector3& here : spots) {
            t.SetPosition(k == 0 ? MainCameraRig::FIRST_POS
                                 : MainCameraRig::RestPos(MainCameraRig::FIRST_POS, here));
            if (!centreIn(here) && rest.fault.empty()) rest.fault = "its centre is out of shot";
            if (k + 1 == n && !centreIn(here + Vector3{0, EffectManager::GOAL_MARK_Y, 0}) &&
                rest.fault.empty())
                rest.fault = "the goal marker is out of shot at the clear";
            if (k + 1 < n)
                for (const Vector3& next : centres(blocks[k + 1]))
                    if (!centreIn(next) && rest.fault.empty())
                        rest.fault = fmt::format("the centre of block {} is out of shot", k + 1);
            if (k + 2 < n)
                for (const Vector3& after : centres(blocks[k + 2]))
                    if (!view.partlyInside(blocks[k + 2], after) && rest.fault.empty())
                        rest.fault = fmt::format("block {} is wholly out of shot", k + 2);
        }
        out.push_back(std::move(rest));
    }
    return out;
}

}  // namespace

void StageFraming::Check(const std::vector<StageLayoutBlock>& blocks,
                         std::vector<StageIssue>& issues) {
    const std::vector<Rest> rests = judgeRests(blocks);
    for (size_t k = 0; k < rests.size(); ++k) {
        if (rests[k].fault.empty()) continue;
        issues.push_back(
            {static_cast<int>(k) + 1,
             fmt::format("with the cat on block {} and the camera at rest, {} (centres keep "
                         "{:.0f} % of the frame from its edges); turn the row earlier",
                         k, rests[k].fault, CENTRE_MARGIN * 100),
             true});
    }
}

StageFraming::Figures StageFraming::Measure(const std::vector<StageLayoutBlock>& blocks) {
    Figures f;
    for (const Rest& r : judgeRests(blocks)) {
        ++f.rests;
        f.restsOutOfShot += r.fault.empty() ? 0 : 1;
        f.tightestCentreMargin = std::min(f.tightestCentreMargin, r.tightest);
    }
    return f;
}

}  // namespace GameScene
