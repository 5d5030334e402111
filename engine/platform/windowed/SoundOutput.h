#pragma once
// What pulls mixed sound from a Mixer and plays it: the sound card, or a file. It pulls from
// its own thread from construction on and has stopped once destroyed.
#include <string>

namespace Engine {

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual const std::string& Name() const = 0;
};

}  // namespace Engine
