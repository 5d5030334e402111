/*
 * Simulates particles in a pool whose first `aliveCount` slots are the live ones. Play resets the
 * clocks and starts emission; Update ages and moves the particles, fires due bursts and turns the
 * rates over time and distance into whole spawns, carrying fractions over to later frames. One
 * index walks the bursts, so they must be listed in order of time.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Engine {

void ParticleSystem::Awake() {
    particles.resize(static_cast<size_t>(std::max(1, maxParticles)));
    if (playOnAwake) Play();
}

// Restarts the clocks and emission but keeps the particles that are still alive.
void ParticleSystem::Play() {
    // Grows the pool if Awake has not run or `maxParticles` was raised since; it is not shrunk
    // here.
    if (particles.size() < static_cast<size_t>(std::max(1, maxParticles)))
        particles.resize(static_cast<size_t>(std::max(1, maxParticles)));
    playing = emitting = true;
    time = 0;
    emitAccumulator = 0;
    distanceAccumulator = 0;
    nextBurst = 0;
    // Without this, the way travelled since the last run would count as distance and spawn a trail
    // at once.
    haveLastPos = false;
    for (const Transform* child : GetTransform().Children())
        if (auto* ps = child->GetGameObject().GetComponent<ParticleSystem>()) ps->Play();
}

// Unless cleared, live particles go on moving and ageing, because Update handles them before it
// looks at `playing`.
void ParticleSystem::Stop(bool clear) {
    emitting = false;
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    aliveCount = 0;
}

void ParticleSystem::Emit(int count) {
    if (particles.size() < static_cast<size_t>(std::max(1, maxParticles)))
        particles.resize(static_cast<size_t>(std::max(1, maxParticles)));
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    // A full pool drops the new particle rather than replacing an old one.
    if (aliveCount >= static_cast<int>(particles.size())) return;
    // The slot may still hold a dead particle's values, so every field has to be set below.
    Particle& p = particles[static_cast<size_t>(aliveCount++)];
    Vector3 dir{0, 1, 0}, offset{};
    switch (shape) {
        case Shape::Point:
            dir = {Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
            break;
        case Shape::Sphere:
        case Shape::Hemisphere: {
            dir = Vector3{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f),
                          Random::Range(-1.f, 1.f)}
                      .Normalized();
            if (shape == Shape::Hemisphere) dir.y = std::fabs(dir.y);
            offset = dir * (radius * Random::Value());
            break;
        }
        case Shape::Cone: {
            float a = Random::Range(0.f, 2 * PI);
            // With y at 1, a sideways length of up to tan(coneAngle) keeps the direction within
            // that angle of the axis: about 0.47 for 25 degrees.
            float spread = std::tan(coneAngle * DEG2RAD) * Random::Value();
            dir = Vector3{std::cos(a) * spread, 1, std::sin(a) * spread}.Normalized();
            offset = {std::cos(a) * radius * Random::Value(), 0,
                      std::sin(a) * radius * Random::Value()};
            break;
        }
        case Shape::Circle: {
            float a = Random::Range(0.f, 2 * PI);
            dir = {std::cos(a), 0, std::sin(a)};
            offset = dir * radius;
            break;
        }
        case Shape::Box:
            offset = {Random::Range(-0.5f, 0.5f) * boxSize.x,
                      Random::Range(-0.5f, 0.5f) * boxSize.y,
                      Random::Range(-0.5f, 0.5f) * boxSize.z};
            dir = {0, 1, 0};
            break;
    }
    const Transform& t = GetTransform();
    // World particles are placed once and stay behind when the emitter moves; local ones keep
    // coordinates relative to it.
    if (simulationSpace == Space::World) {
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(dir) * Random::Range(startSpeedMin, startSpeedMax);
    } else {
        p.position = offset;
        p.velocity = dir * Random::Range(startSpeedMin, startSpeedMax);
    }
    p.age = 0;
    // Keeps the lifetime above zero even if the range is not.
    p.lifetime = std::max(0.01f, Random::Range(startLifetimeMin, startLifetimeMax));
    p.size = Random::Range(startSizeMin, startSizeMax);
    p.rotation = Random::Range(startRotationMin, startRotationMax);
    p.angularVelocity = Random::Range(angularVelocityMin, angularVelocityMax);
    p.color = Color::Lerp(startColorA, startColorB, Random::Value());
}

void ParticleSystem::Update() {
    float dt = Time::DeltaTime();
    // Age and move; dead ones are swapped out so the live ones stay packed.
    for (int i = 0; i < aliveCount;) {
        Particle& p = particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle takes this slot and `i` stays put, so the moved one is still
            // handled this frame.
            p = particles[static_cast<size_t>(--aliveCount)];
            continue;
        }
        p.velocity.y -= gravity * dt;
        // Clamped so that a long frame cannot reverse the motion: drag 5 over 0.3 s would give a
        // factor of -0.5.
        if (drag > 0) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    if (!playing) return;
    time += dt;
    if (emitting) {
        while (nextBurst < bursts.size() && bursts[nextBurst].time <= time) {
            Emit(bursts[nextBurst].count);
            ++nextBurst;
        }
        // A rate of 10 over 0.25 s adds 2.5: two spawns now, 0.5 kept.
        emitAccumulator += rateOverTime * dt;
        while (emitAccumulator >= 1.0f) {
            spawn();
            emitAccumulator -= 1.0f;
        }
        if (rateOverDistance > 0) {
            Vector3 pos = GetTransform().Position();
            if (haveLastPos)
                distanceAccumulator += Vector3::Distance(pos, lastEmitterPos) * rateOverDistance;
            lastEmitterPos = pos;
            haveLastPos = true;
            while (distanceAccumulator >= 1.0f) {
                spawn();
                distanceAccumulator -= 1.0f;
            }
        }
    }
    if (time >= duration) {
        if (looping) {
            // Keeps the overshoot, so 1.25 s into a 1 s loop becomes 0.25; the floor avoids a
            // division by zero.
            time = std::fmod(time, std::max(duration, 1e-3f));
            nextBurst = 0;
        } else {
            emitting = false;
            if (aliveCount == 0) playing = false;
        }
    }
    if (!emitting && aliveCount == 0) playing = false;
}

}  // namespace Engine
