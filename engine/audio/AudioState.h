#pragma once
// Internal to the engine: the sound back end and the loaded clips, owned by the Runtime.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace Engine {

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

}  // namespace Engine
