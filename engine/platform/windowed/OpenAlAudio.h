#pragma once
// Sound through OpenAL Soft: one OpenAL source per playing engine AudioSource, clips
// decoded once into buffers. A source that stops (or restarts) mid-sound fades out over a
// few milliseconds on a tail voice instead of being cut dead. Without a device (CI, no
// sound card) Open() fails and the engine keeps its null back end.
#include <array>
#include <cstdint>
#include <future>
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

    // Clips this long (the music; every effect is shorter) are decoded on a worker thread:
    // a source that plays one joins in once it is ready, a frame or two later, at the point
    // its clip's clock has reached, instead of the frame waiting for the whole decode. An
    // effect's first milliseconds matter, so effects are decoded at once.
    static constexpr float ASIDE_SECONDS = 5.0f;
    static bool DecodesAside(const AudioClip& clip);

    const std::string& DeviceName() const { return deviceName; }
    // Whether the tails read the device's own copy of each clip (OpenAL Soft's mapped
    // buffers) rather than a second one kept here.
    bool ReadsDeviceBuffers() const { return mapBuffer != nullptr; }
    // Decoded sample bytes this back end holds besides what it handed to the device.
    size_t SampleBytesKept() const;
    int LiveSources() const { return static_cast<int>(sourceCount - freeSources.size()); }

  protected:
    void ApplyMuted(bool muted) override;

  private:
    // A short source and buffer of its own that plays one fade-out.
    struct TailVoice {
        unsigned source = 0;
        unsigned buffer = 0;
    };
    static constexpr size_t TAIL_VOICES = 8;

    struct Decoded {
        WavData wav;
        std::string error;
        bool ok = false;
    };

    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    unsigned bufferFor(const AudioClip& clip);
    // The clip's buffer once its decode aside is done (starting it if need be); 0 before.
    unsigned readyBuffer(const AudioClip& clip);
    unsigned makeBuffer(const AudioClip& clip, Decoded& decoded);
    void start(AudioSource& source, unsigned buffer, float atSeconds);
    // Starts `source` if it waits for a decode that has finished.
    void joinWhenDecoded(AudioSource& source);
    void forget(AudioSource& source);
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
    // The samples of each buffer, for the tails: a view of the device's mapped copy, or of
    // `own` where buffers cannot be mapped.
    struct ClipSamples {
        PcmView view;
        WavData own;
    };
    std::unordered_map<unsigned, ClipSamples> pcm;
    // OpenAL Soft's buffer storage and mapping (AL_SOFT_map_buffer), when offered.
    using BufferStorageFn = void (*)(unsigned, int, const void*, int, int, unsigned);
    using MapBufferFn = void* (*)(unsigned, int, int, unsigned);
    using UnmapBufferFn = void (*)(unsigned);
    BufferStorageFn bufferStorage = nullptr;
    MapBufferFn mapBuffer = nullptr;
    UnmapBufferFn unmapBuffer = nullptr;
    std::array<TailVoice, TAIL_VOICES> tails{};
    size_t nextTail = 0;
    std::array<int16_t, FadeTail::MAX_FRAMES * FadeTail::MAX_CHANNELS> tailSamples{};
    // Decodes aside by clip file, and the sources that wait for one.
    std::unordered_map<std::string, std::future<Decoded>> decoding;
    std::vector<AudioSource*> waiting;
    std::vector<unsigned> freeSources;
    size_t sourceCount = 0;
};

}  // namespace Engine
