#pragma once
// Internal to the engine: the registered colliders and the pairs touching, owned by the
// Runtime.
#include <vector>

namespace Engine {

class Collider;

struct PhysicsState {
    struct Entry {
        Collider* collider;
        bool hasBody;
    };
    struct Pair {
        const Collider* trigger;
        const Collider* other;
        bool operator==(const Pair&) const = default;
    };
    std::vector<Entry> registered;  // hierarchy order once sorted
    std::vector<Entry> stepping;    // this step's copy: enter handlers may (un)register
    std::vector<Pair> touching, nowTouching;
    bool dirty = false;
    unsigned long sortedAtOrder = 0;
    bool installed = false;  // the frame steps contacts only once the app asks for it
};

}  // namespace Engine
