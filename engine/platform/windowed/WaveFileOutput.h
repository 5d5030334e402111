#pragma once
// A sound output that writes what it pulls to a 16-bit WAV file, in step with the clock
// rather than a sound card: after t seconds the file holds t seconds of sound (give or take
// one pull). For runs without a sound card whose sound is checked afterwards. The samples go
// to the file as they are pulled; the header's lengths are filled in when it closes.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/windowed/SoundOutput.h"

namespace Engine {

class Mixer;

class WaveFileOutput : public SoundOutput {
  public:
    static constexpr double PULL_SECONDS = 0.01;

    // nullptr with the reason when the file cannot be written.
    static std::unique_ptr<WaveFileOutput> Open(Mixer& mixer, const std::filesystem::path& file,
                                                std::string& whyNot);
    ~WaveFileOutput() override;
    const std::string& Name() const override { return name; }

  private:
    WaveFileOutput(Mixer& mixer, std::FILE* file, std::string name);
    void run();
    void writeHeader(uint32_t dataBytes);

    Mixer& mixer;
    std::FILE* file;
    std::string name;
    std::vector<int16_t> buffer;
    uint64_t framesWritten = 0;
    std::atomic<bool> stopping{false};
    std::thread puller;
};

}  // namespace Engine
