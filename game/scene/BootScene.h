#pragma once
// The boot scene (build index 0): the bootstrap controller, the maker's logo animation
// and the flag object the animation activates when it ends.
namespace Engine {
class Scene;
}

void BuildBootScene(Engine::Scene& scene);
