/*
 * Plays the game as a state machine stepped after each frame, acting only through scripted taps,
 * presses and releases. In Wait it picks an aim and presses; in RoadMaking it compares the road's
 * scale with TargetScale, worked out anew each frame because the block may move, and releases at
 * the best moment. The aim and jump chosen at the press hold until the release, and `pressed`
 * links the two states. A `nextActionAt` of zero means the current state has not been timed yet.
 */
#include "game/app/AutoplayBot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "game/app/BlockForecast.h"
#include "game/play_field/BlockController.h"
#include "game/play_field/GameSceneManager.h"
#include "game/play_field/RoadController.h"

using GameScene::BlockController;
using GameScene::GameSceneManager;
using GameScene::GameState;

namespace {

// A road is laid towards the next block's facing.
Engine::Vector3 rowDirection(const BlockController& b) {
    // Both parts are the root of one half, so the vector has length 1 and the dot product in
    // TargetScale is a plain distance.
    const float s = std::sqrt(0.5f);
    return b.BlockData().BlockVec == GameScene::BlockVecType::Right ? Engine::Vector3{s, 0, s}
                                                                    : Engine::Vector3{-s, 0, s};
}

// Blocks after the cat's block that stay on the same straight run.
int straightRun(const GameSceneManager& m) {
    const auto& blocks = m.Blocks();
    int here = m.HereBlockNo();
    int n = static_cast<int>(blocks.size());
    int run = 0;
    for (int i = here + 1; i < n; ++i) {
        // The first block ahead is counted without a comparison. Facings of Right, Right, Left
        // ahead of the cat give a run of 2.
        if (i > here + 1 && blocks[static_cast<size_t>(i)]->BlockData().BlockVec !=
                                blocks[static_cast<size_t>(i - 1)]->BlockData().BlockVec)
            break;
        ++run;
    }
    return run;
}

}  // namespace

std::optional<AutoplayMode> AutoplayBot::ParseMode(std::string_view t) {
    if (t == "off") return AutoplayMode::Off;
    if (t == "perfect") return AutoplayMode::Perfect;
    if (t == "hit") return AutoplayMode::Hit;
    if (t == "miss") return AutoplayMode::Miss;
    if (t == "random") return AutoplayMode::Random;
    return std::nullopt;
}

const char* AutoplayBot::ModeName(AutoplayMode m) {
    switch (m) {
        case AutoplayMode::Off:
            return "off";
        case AutoplayMode::Perfect:
            return "perfect";
        case AutoplayMode::Hit:
            return "hit";
        case AutoplayMode::Miss:
            return "miss";
        case AutoplayMode::Random:
            return "random";
    }
    return "off";
}

void AutoplayBot::SetMode(AutoplayMode m) {
    // A new mode aims afresh: the finger held for the old aim is let go, or the road
    // would grow with nobody left to release it.
    if (pressed) Engine::ScriptRunner::Release();
    mode = m;
    pressed = false;
}

GameSceneManager* AutoplayBot::findManager() {
    Engine::Scene* scene = Engine::SceneManager::ActiveScene();
    // The manager belongs to its scene, so each load drops the pointer and any press made in the
    // old scene. A scene without a manager is remembered as such and not walked again every frame.
    if (Engine::SceneManager::LoadGeneration() != cachedGeneration) {
        cachedGeneration = Engine::SceneManager::LoadGeneration();
        manager = nullptr;
        pressed = false;
        if (scene)
            scene->Walk([&](Engine::GameObject& o) {
                if (!manager) manager = o.GetComponent<GameSceneManager>();
            });
    }
    return manager;
}

float AutoplayBot::TargetScale(const GameSceneManager& m, Engine::Vector3 base, Aim aim, int jump,
                               int fallStartsIn) {
    const auto& blocks = m.Blocks();
    size_t next = static_cast<size_t>(m.HereBlockNo() + 1);
    size_t target = next + static_cast<size_t>(jump);
    // The stage ends before that block, so scale 1, a road 0.1 long, serves as the answer.
    if (target >= blocks.size()) return 1.0f;
    const BlockController& b = *blocks[target];
    // The road follows the next block's facing even when it is meant to reach one further on. This
    // works because choose allows a jump only on a straight run.
    Engine::Vector3 dir = rowDirection(*blocks[next]);
    // The road tips over in 0.4 s; a block that slides along the row keeps moving meanwhile.
    Engine::Vector3 centre =
        BlockForecast::JudgedCentre(b, fallStartsIn, Engine::Time::DeltaTime());
    Engine::Vector3 toCentre = centre - base;
    // Height is left out, as only the distance over the ground decides the road's length.
    toCentre.y = 0;
    float along = Engine::Vector3::Dot(toCentre, dir);
    float half = b.BlockData().Dis() * 0.5f;
    float radius = m.IsBonusMode() ? GameScene::RoadController::JUST_RADIUS_BONUS
                                   : GameScene::RoadController::JUST_RADIUS_NORMAL;
    float length = along;
    // Stops short of the centre by the mean of the just radius and the half width. With a radius
    // of 0.1 and a half width of 0.5 that is 0.3: on the block, yet outside the just radius.
    if (aim == Aim::Hit) length = along - (radius + half) * 0.5f;  // inside, off the just point
    // For a centre 2.0 away and a half width of 0.5 the length is 1.05, which ends 0.45 before the
    // block's near edge and gives scale 10.5.
    if (aim == Aim::Miss) length = along - half - 0.45f;           // into the gap before it
    // A very near block can make the length negative; clamped to 0, it lets Step release at once.
    return std::fmax(length, 0.0f) * 10.0f;
}

void AutoplayBot::choose(const GameSceneManager& m) {
    switch (mode) {
        case AutoplayMode::Perfect:
            aim = Aim::Perfect;
            break;
        case AutoplayMode::Hit:
            aim = Aim::Hit;
            break;
        case AutoplayMode::Miss:
            aim = Aim::Miss;
            break;
        default: {
            // Draws below 5 aim for Perfect, 5 to 8 for Hit and 9 upwards for Miss.
            int r = Engine::Random::Range(0, 10);
            aim = r < 5 ? Aim::Perfect : r < 9 ? Aim::Hit : Aim::Miss;
            break;
        }
    }
    jump = 0;
    // A jump skips the next block for the one behind it, so both must lie on the same run. The
    // draw comes last in the condition and uses up a random number only when a jump is possible.
    if (mode == AutoplayMode::Random && aim != Aim::Miss && straightRun(m) >= 2 &&
        Engine::Random::Range(0, 4) == 0)
        jump = 1;
}

void AutoplayBot::Step() {
    if (mode == AutoplayMode::Off) return;
    GameSceneManager* m = findManager();
    if (!m) return;
    double now = Engine::Time::RealtimeSinceStartup();
    GameState state = m->NowGameState();
    if (static_cast<int>(state) != lastState) {
        lastState = static_cast<int>(state);
        nextActionAt = 0;  // each state gets its own moment to look
    }
    auto* road = m->RoadController;

    switch (state) {
        case GameState::Legal_Terms:
        case GameState::Legal_PrivacyPolicy:
            // The time is zero on entering the state, so the first tap goes out at once and
            // repeats every half second until the state changes.
            if (now >= nextActionAt) {
                Engine::ScriptRunner::Tap("BtAgree");
                nextActionAt = now + 0.5;
            }
            return;
        case GameState::Wait:
            if (pressed) return;  // the release has not landed yet
            // The first frame in the state only sets the deadline; the following ones wait for it.
            if (nextActionAt == 0 || now < nextActionAt) {
                if (nextActionAt == 0) nextActionAt = now + 0.4;  // a moment to look
                return;
            }
            choose(*m);
            Engine::ScriptRunner::Press();
            // Keeps later frames from pressing again while the game still reports Wait.
            pressed = true;
            return;
        case GameState::RoadMaking: {
            // After the release `pressed` is false, which prevents a second one while the state is
            // still RoadMaking. The road object may also not exist yet.
            if (!pressed || !road || !road->NowControlRoadObj()) return;
            Engine::Transform& t = road->NowControlRoadObj()->GetTransform();
            // Let go now (the road falls from the next frame) or after one more step of
            // growth, whichever leaves the end nearer the aim where the block will be.
            const float limit = GameScene::RoadController::ROAD_LENGTH_LIMIT;
            float target = TargetScale(*m, t.Position(), aim, jump, 1);
            float s = t.LocalScale().y;
            // At the limit waiting gains nothing, so the road is let go even when the target lies
            // beyond it.
            bool letGo = s >= limit || s >= target;
            if (!letGo) {
                float grown = std::fmin(s + Engine::Time::DeltaTime() * road->stretchPower, limit);
                float later = TargetScale(*m, t.Position(), aim, jump, 2);
                // Say the target stays at 20.3 and a step adds 0.5. At scale 20.0 the end is 0.3
                // short now and 0.2 over after a step, so the bot waits; at 20.2 it is 0.1 short
                // against 0.4 over, so it lets go. If the next step would still fall short, it
                // waits in any case.
                letGo = grown >= later && target - s <= grown - later;
            }
            if (letGo) {
                Engine::ScriptRunner::Release();
                pressed = false;
                nextActionAt = 0;
                if (Engine::Trace::Enabled())
                    Engine::Trace::Emit("bot", {{"aim", aim == Aim::Perfect ? "perfect"
                                                        : aim == Aim::Hit   ? "hit"
                                                                            : "miss"},
                                                {"jump", jump},
                                                {"target", target},
                                                {"scale", s}});
            }
            return;
        }
        case GameState::ContinueDialog:
            // Decline after a look; the random bot sometimes buys the continue.
            if (now >= nextActionAt) {
                // Zero also passes the time test above, so the first frame lands here and starts
                // the one-second look.
                if (nextActionAt == 0) {
                    nextActionAt = now + 1.0;
                    return;
                }
                // If the dialog is still open a second later, the random bot draws again and may
                // answer differently.
                bool wantContinue =
                    mode == AutoplayMode::Random && Engine::Random::Range(0, 3) == 0;
                Engine::ScriptRunner::Tap(wantContinue ? "BtYes" : "BtNo");
                nextActionAt = now + 1.0;
            }
            return;
        default:
            // The road is no longer being made here. A flag left set would make the next Wait
            // return at its first test and stop the bot.
            pressed = false;
            // The result dialog waits for its play button when there is no offer to count down.
            if (nextActionAt == 0) {
                nextActionAt = now + 1.0;
            } else if (now >= nextActionAt) {
                // The button may be absent or not yet clickable; both cases are simply tried again
                // half a second later.
                if (Engine::GameObject* play = Engine::GameObject::Find("BtPlay"))
                    if (auto* b = play->GetComponent<Engine::Button>(); b && b->CanClick())
                        Engine::ScriptRunner::Tap("BtPlay");
                nextActionAt = now + 0.5;
            }
            return;
    }
}
