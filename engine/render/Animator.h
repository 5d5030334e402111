#pragma once
// Named animation states defined in code. A state may pose the object each frame
// through its callback (bobbing, ear twitch); the renderer reads the resulting transforms.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Animator : public Component {
  public:
    using Pose = std::function<void(Animator&, float normalizedTime)>;
    struct State {
        std::string name;
        float length = 1.0f;  // seconds at speed 1
        bool loop = true;
        Pose pose;
    };

    void AddState(std::string name, float length, bool loop, Pose pose = {});
    // Plays a state from `normalizedTime` (0 = start, 1 = end); unknown names are ignored.
    bool Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    float speed = 1.0f;
    const std::string& CurrentState() const;
    float NormalizedTime() const;
    bool HasState(std::string_view name) const;

    void Update() override;

  private:
    std::vector<State> states;
    int current = -1;
    float time = 0;
};

}  // namespace Engine
