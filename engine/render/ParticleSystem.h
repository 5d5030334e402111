#pragma once
// CPU particles drawn as camera-facing sprites. Capacity is fixed when the system
// wakes, so playing effects never allocates.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

struct ParticleBurst {
    float time = 0;
    int count = 10;
};

class ParticleSystem : public Component {
  public:
    enum class Shape { Point, Sphere, Hemisphere, Cone, Circle, Box };
    enum class Space { Local, World };
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1, size = 1, rotation = 0, angularVelocity = 0;
        Color color;
    };

    // Main settings.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = false;
    int maxParticles = 64;
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 1, startSpeedMax = 1;
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    float startRotationMin = 0, startRotationMax = 0;  // degrees
    float angularVelocityMin = 0, angularVelocityMax = 0;
    Color startColorA = Color::White(), startColorB = Color::White();
    float gravity = 0;  // units/s^2 downwards
    float drag = 0;     // velocity damping per second
    Space simulationSpace = Space::World;
    // Emission.
    float rateOverTime = 0;
    float rateOverDistance = 0;  // per unit the emitter moves (footprints)
    std::vector<ParticleBurst> bursts;
    // Shape.
    Shape shape = Shape::Sphere;
    float radius = 0.5f;
    float coneAngle = 25;  // degrees
    Vector3 boxSize{1, 1, 1};
    // Over lifetime.
    float sizeEnd = 1.0f;             // multiplier at the end of life
    float alphaEnd = 0.0f;            // multiplier at the end of life
    Color colorEnd = Color::White();  // tint at the end of life (multiplied)
    // Look.
    std::string texture;  // resource path of the sprite
    float aspect = 1.0f;  // the sprite's width over its height; its size is its width
    bool additive = false;

    // Starts this system and every system on the objects below it, so one effect can be
    // made of several emitters.
    void Play();
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing && emitting; }
    bool IsAlive() const { return playing || aliveCount > 0; }
    int ParticleCount() const { return aliveCount; }
    const Particle* Particles() const { return particles.data(); }
    float Time() const { return time; }

    void Awake() override;
    void Update() override;

  private:
    void spawn();
    std::vector<Particle> particles;
    int aliveCount = 0;
    bool playing = false, emitting = false;
    float time = 0, emitAccumulator = 0, distanceAccumulator = 0;
    size_t nextBurst = 0;
    Vector3 lastEmitterPos{};
    bool haveLastPos = false;
};

}  // namespace Engine
