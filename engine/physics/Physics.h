#pragma once
// The contact step: the enabled colliders register themselves, so a frame tests only them,
// in the scene's hierarchy order (the order in which enter events go out).
namespace Engine {

class Collider;

class Physics {
  public:
    // From now on each frame runs the contact step.
    static void Install();
    static bool Installed();
    static void Step();

    static void Register(Collider& c);
    static void Unregister(Collider& c);
    // Something changed which objects carry a body.
    static void BodiesChanged();
};

}  // namespace Engine
