#pragma once
// Sound through OpenAL Soft: one OpenAL source per playing engine AudioSource, short clips
// decoded once into buffers, long ones streamed. A source that stops (or restarts) mid-sound fades
// out over a few milliseconds on a tail voice instead of being cut dead. Without a device (CI, no
// sound card) Open() fails and the engine keeps its null back end.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/windowed/FadeTail.h"
#include "engine/platform/windowed/SoundStream.h"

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

    // Clips this long (the music; every effect is shorter) stream: they play from a few
    // small buffers queued on their source, decoded as it plays and topped up every frame,
    // instead of a buffer of their whole length. An effect's first milliseconds matter and
    // it is short, so effects are decoded whole into a buffer of their own, once.
    static constexpr float STREAM_SECONDS = 5.0f;
    static constexpr size_t STREAM_BUFFERS = 10;
    static constexpr size_t STREAM_CHUNK_FRAMES = 4096;
    // Queued when a stream starts: enough for a frame that stalls a few hundred ms.
    static constexpr size_t STREAM_FIRST_CHUNKS = 3;
    static bool Streams(const AudioClip& clip);

    const std::string& DeviceName() const { return deviceName; }
    // Whether the tails read the device's own copy of each clip (OpenAL Soft's mapped
    // buffers) rather than a second one kept here.
    bool ReadsDeviceBuffers() const { return mapBuffer != nullptr; }
    // Decoded sample bytes this back end holds besides what it handed to the device.
    size_t SampleBytesKept() const;
    int LiveSources() const { return static_cast<int>(sourceCount - freeSources.size()); }
    // Sample bytes held for the streams that play: what is queued on the device and the
    // copy of it kept for the tails.
    size_t StreamBytes() const;

  protected:
    void ApplyMuted(bool muted) override;

  private:
    // A short source and buffer of its own that plays one fade-out.
    struct TailVoice {
        unsigned source = 0;
        unsigned buffer = 0;
    };
    static constexpr size_t TAIL_VOICES = 8;

    // A streaming clip on one source: its decoder, its buffers in the order they are
    // queued (a ring from `head`), and each queued buffer's samples, for the tails.
    struct Stream {
        SoundStream decoder;
        std::array<unsigned, STREAM_BUFFERS> buffers{};
        std::array<std::vector<int16_t>, STREAM_BUFFERS> pcm;
        size_t head = 0, queued = 0;
        int format = 0;
        bool loop = false;
        bool ended = false;
    };

    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    unsigned bufferFor(const AudioClip& clip);
    void start(AudioSource& source, unsigned buffer);
    void startStream(AudioSource& source);
    // Takes back what the device has played and queues up to `chunks` more; restarts a
    // source that ran dry while its frame was late.
    void refill(unsigned source, Stream& stream, size_t chunks);
    // Stops and forgets the stream on `source`, if it has one.
    void dropStream(unsigned source);
    // The queued samples from frame `offset` of the queue on, into `streamTail`.
    PcmView streamTailFrom(const Stream& stream, long offset);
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
    std::unordered_map<unsigned, std::unique_ptr<Stream>> streams;  // by source
    std::array<int16_t, FadeTail::MAX_FRAMES * FadeTail::MAX_CHANNELS> streamTail{};
    std::vector<unsigned> freeSources;
    size_t sourceCount = 0;
};

}  // namespace Engine
