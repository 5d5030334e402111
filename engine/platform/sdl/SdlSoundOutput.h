#pragma once
// The sound card through SDL's audio: SDL's device thread pulls the Mixer in small buffers
// (about 23 ms), converting to whatever rate and layout the card has.
#include <memory>
#include <string>

#include "engine/platform/windowed/SoundOutput.h"

namespace Engine {

class Mixer;

class SdlSoundOutput : public SoundOutput {
  public:
    static constexpr int BUFFER_FRAMES = 1024;

    // Starts SDL's audio (callable off the main thread once SDL itself is up) and opens the
    // default device for the mixer's format; nullptr with the reason when there is none.
    static std::unique_ptr<SdlSoundOutput> Open(Mixer& mixer, std::string& whyNot);
    ~SdlSoundOutput() override;
    const std::string& Name() const override { return name; }

  private:
    SdlSoundOutput(unsigned device, std::string name);
    unsigned device;
    std::string name;
};

}  // namespace Engine
