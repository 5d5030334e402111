/*
 * Turns a press of the key into a tap on the open panel's close button. Update polls the key,
 * Press goes through the rules in order, and findBelow looks the button up inside the panel that
 * was found.
 */
#include "game/app/BackKey.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

std::vector<BackKey::Rule> BackKey::DefaultRules() {
    return {
        {"rectPP", "BtClose"},               // the documents panel of the settings
        {"CatSelectDialog", "BtPlay"},       // the cat collection
        {"rectBtSound", "rectBtSetting"},    // the unfolded settings buttons
        {"RectTextTutorial", "RectBtHelp"},  // the how-to-play panel
        {"ContinueMain", "BtNo"},            // the continue offer: decline
        {"ScoreDetail", "BtPlay"},           // the result: play on with the coins won
    };
}

void BackKey::Update() {
    if (Engine::Input::GetKeyDown(Engine::Key::Escape)) Press();
}

// Searches depth first in child order and returns the first match; root itself is not compared.
Engine::GameObject* BackKey::findBelow(Engine::GameObject& root, const std::string& name) {
    for (Engine::Transform* ch : root.GetTransform().Children()) {
        Engine::GameObject& o = ch->GetGameObject();
        if (o.Name() == name) return &o;
        if (Engine::GameObject* found = findBelow(o, name)) return found;
    }
    return nullptr;
}

bool BackKey::Press() {
    for (const Rule& r : rules) {
        Engine::GameObject* panel = Engine::GameObject::Find(r.panel);
        // A panel that is active itself but sits under an inactive parent counts as closed.
        if (!panel || !panel->ActiveInHierarchy()) continue;
        Engine::GameObject* target = findBelow(*panel, r.button);
        // Two rules name BtPlay, so the panel's own tree is searched before falling back to an
        // object of that name elsewhere.
        if (!target) target = Engine::GameObject::Find(r.button);
        Engine::Button* button = target ? target->GetComponent<Engine::Button>() : nullptr;
        bool ok = button && button->Click();
        if (Engine::Trace::Enabled())
            Engine::Trace::Emit("back", {{"panel", r.panel}, {"button", r.button}, {"ok", ok}});
        return ok;
    }
    return false;
}
