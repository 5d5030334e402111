#pragma once
// A clickable UI element. Clicks come from the event system (a press and release over
// the button) or from Click() (scripts); either way only while active and interactable.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Button : public Component {
  public:
    using Listener = std::function<void()>;
    void AddListener(Listener l) { listeners.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners.clear(); }
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    // True when the click was delivered.
    bool Click();
    bool CanClick() const;

  private:
    std::vector<Listener> listeners;
    bool interactable = true;
};

// Raw press and release, for the full-screen tap area. A release goes to the area
// that received the press, wherever the pointer is then.
class PointerArea : public Component {
  public:
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    // Receives the keyboard finger (Space) when it is the topmost active such area.
    bool acceptsKeyFinger = false;
};

}  // namespace Engine
