#pragma once
// The web page's sound, through the browser's OpenAL (Emscripten's, over Web Audio): one
// OpenAL source per playing engine AudioSource, each clip decoded once, whole, into a buffer
// (the browser is fed whole clips). A source that stops (or restarts) mid-sound fades out over
// a few milliseconds on a tail voice instead of being cut dead. Without a device Open() fails
// and the engine keeps its null back end.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/windowed/FadeTail.h"

#include <AL/alc.h>

namespace Engine {

class OpenAlAudio : public AudioBackend {
  public:
    // A ready back end, or nullptr with the reason when no device opens.
    static std::unique_ptr<OpenAlAudio> Open(std::string& whyNot);
    ~OpenAlAudio() override;

    void OnPlay(AudioSource& source) override;
    void OnStop(AudioSource& source) override;
    void Sync(AudioSource& source) override;
    void OnDestroy(AudioSource& source) override;

    const std::string& DeviceName() const { return deviceName; }

  protected:
    void ApplyMuted(bool muted) override;

  private:
    // A short source and buffer of its own that plays one fade-out.
    struct TailVoice {
        unsigned source = 0;
        unsigned buffer = 0;
    };
    static constexpr size_t TAIL_VOICES = 8;

    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    unsigned bufferFor(const AudioClip& clip);
    void start(AudioSource& source, unsigned buffer);
    unsigned acquireSource();
    // Stops source `s`; if it was sounding, what it would have played next fades out on a
    // tail voice, from the sample where it stopped.
    void stopWithFade(unsigned s);
    TailVoice* freeTail();

    ALCdevice* device;
    ALCcontext* context;
    std::string deviceName;
    // Buffer per clip file; 0 remembers a clip that cannot be played.
    std::unordered_map<std::string, unsigned> buffers;
    // The samples of each buffer, for the tails.
    std::unordered_map<unsigned, WavData> pcm;
    std::array<TailVoice, TAIL_VOICES> tails{};
    size_t nextTail = 0;
    std::array<int16_t, FadeTail::MAX_FRAMES * FadeTail::MAX_CHANNELS> tailSamples{};
    std::vector<unsigned> freeSources;
    size_t sourceCount = 0;
};

}  // namespace Engine
