#pragma once
// The desktop's sound: the engine's sources played through our own Mixer, which a sound
// output (the sound card through SDL, or a WAV file) pulls from its own thread. Short clips
// are decoded whole, once, and kept; long ones (the music) stream from their file as they
// play. A source that stops or restarts mid-sound fades out instead of being cut.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/windowed/Mixer.h"
#include "engine/platform/windowed/SoundOutput.h"
#include "engine/platform/windowed/SoundStream.h"

namespace Engine {

class MixerAudio : public AudioBackend {
  public:
    // The game's clips' own rate, so they play without resampling; a sound card of another
    // rate is converted to by the output.
    static constexpr int SAMPLE_RATE = 44100;
    // Sources beyond this are refused: far more than the game ever plays at once.
    static constexpr size_t MAX_SOURCES = 64;
    // Clips this long (the music; every effect is shorter) stream instead of being decoded
    // whole: a few kilobytes held instead of megabytes.
    static constexpr float STREAM_SECONDS = 5.0f;
    static constexpr size_t MAX_STREAMS = 4;
    static constexpr size_t STREAM_CHUNK_FRAMES = 2048;
    static bool Streams(const AudioClip& clip) { return clip.length >= STREAM_SECONDS; }

    explicit MixerAudio(int channels);
    ~MixerAudio() override;
    Mixer& GetMixer() { return mixer; }
    // Starts the sound: `output` pulls from GetMixer() from now on.
    void SetOutput(std::unique_ptr<SoundOutput> output);
    const std::string& OutputName() const;

    void OnPlay(AudioSource& source) override;
    void OnStop(AudioSource& source) override;
    void Sync(AudioSource& source) override;
    void OnDestroy(AudioSource& source) override;

    int LiveSources() const;
    // Decoded sample bytes held: the clips kept whole, and the streams' chunks.
    size_t SampleBytesKept() const;
    size_t StreamBytes() const;

  protected:
    void ApplyMuted(bool muted) override;

  private:
    // An engine source's place here: its voice, and its stream while it plays one.
    struct Channel {
        bool used = false;
        Mixer::VoiceId voice = 0;
        int stream = -1;
    };
    struct Stream {
        SoundStream decoder;
        std::vector<int16_t> chunk;
        Mixer::VoiceId voice = 0;  // the voice reading it; free once that is silent
        bool open = false;
    };

    const PcmClip* clipFor(const AudioClip& clip);
    Channel* channelOf(AudioSource& source);
    // Fades out what the channel plays; its stream is handed back once the fade has played.
    void silence(Channel& channel);
    int freeStream();
    void startStream(AudioSource& source, Channel& channel);
    static Mixer::Params paramsOf(const AudioSource& source);

    Mixer mixer;
    std::unique_ptr<SoundOutput> output;
    std::unordered_map<std::string, std::unique_ptr<PcmClip>> clips;  // nullptr: unplayable
    std::array<Channel, MAX_SOURCES> channels{};
    std::array<std::unique_ptr<Stream>, MAX_STREAMS> streams{};
};

}  // namespace Engine
