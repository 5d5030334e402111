#pragma once
// A scrolling column of text blocks with a scroll bar and page buttons, as the settings
// dialog's information panel and the legal pages show their documents.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Scrollbar;
class Text;
}  // namespace Engine

namespace GameScene {

struct DocumentView {
    std::vector<Engine::Text*> blocks;
    Engine::Scrollbar* bar = nullptr;
};

// Under `parent` at `pos` with `size`; the objects' names start with `prefix`. The engine
// has no drag or wheel scrolling, hence the page buttons.
DocumentView BuildDocumentView(Engine::GameObject& parent, const std::string& prefix,
                               Engine::Vector2 pos, Engine::Vector2 size);

}  // namespace GameScene
