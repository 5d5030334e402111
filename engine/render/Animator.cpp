/*
 * Runs a clock in seconds through one current state and hands that state's callback the position
 * as a fraction of its length. The first state added becomes current without being posed; Play
 * switches and poses at once, while Update advances the clock first and then poses.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/Time.h"

namespace Engine {

void Animator::AddState(std::string name, float length, bool loop, Pose pose) {
    // NormalizedTime divides by the length, so zero or less becomes 1.
    states.push_back({std::move(name), length > 0 ? length : 1.0f, loop, std::move(pose)});
    if (current < 0) current = 0;
}

bool Animator::Play(std::string_view name, int /*layer*/, float normalizedTime) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            current = static_cast<int>(i);
            time = normalizedTime * states[i].length;
            if (states[i].pose) states[i].pose(*this, NormalizedTime());
            return true;
        }
    return false;
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current >= 0 ? states[static_cast<size_t>(current)].name : none;
}

float Animator::NormalizedTime() const {
    if (current < 0) return 0;
    const State& s = states[static_cast<size_t>(current)];
    return time / s.length;
}

bool Animator::HasState(std::string_view name) const {
    for (const State& s : states)
        if (s.name == name) return true;
    return false;
}

void Animator::Update() {
    if (current < 0) return;
    const State& s = states[static_cast<size_t>(current)];
    time += Time::DeltaTime() * speed;
    if (s.loop) {
        // The overshoot is kept: at length 2, a time of 2.5 becomes 0.5. A state that doesn't loop
        // stays at its end and is still posed there.
        if (time >= s.length) time = std::fmod(time, s.length);
    } else if (time > s.length) {
        time = s.length;
    }
    if (s.pose) s.pose(*this, NormalizedTime());
}

}  // namespace Engine
