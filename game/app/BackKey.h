#pragma once
// The back key (Escape on the desktop, Back on a phone): closes the dialog or panel on
// top, where the game lets the player close it, by tapping that dialog's own close
// button. A button that is hidden or not interactable refuses, so the key can never do
// what a finger could not; the legal pages have no such button and stay.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class GameObject;
}

class BackKey : public Engine::Component {
  public:
    struct Rule {
        std::string panel;   // shown while the dialog is open
        std::string button;  // its close button: below the panel, else anywhere
    };
    // Topmost first: the first rule whose panel is shown decides, even when its button
    // refuses (a continue dialog before its No button appears).
    static std::vector<Rule> DefaultRules();
    std::vector<Rule> rules = DefaultRules();

    void Update() override;
    // What the key does now: taps the close button of the top dialog. False when no
    // dialog is open or its button refused.
    bool Press();

  private:
    static Engine::GameObject* findBelow(Engine::GameObject& root, const std::string& name);
};
