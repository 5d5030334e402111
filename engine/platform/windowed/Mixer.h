#pragma once
// Sums the playing voices into what the sound device plays. The game's thread starts, changes
// and stops voices; the device's thread pulls mixed samples. One lock guards both sides: the
// device holds it while it mixes one buffer, the game for one call.
//
// A voice reads a clip decoded whole, or pulls a stream (the music) as it plays, so the
// game's thread never decodes music and a stalled frame never starves it. A stopped voice
// fades out over a few milliseconds and a volume change glides, instead of clicking.
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Engine {

class SoundStream;

// One clip decoded whole: 16-bit interleaved samples, mono or stereo.
struct PcmClip {
    std::vector<int16_t> samples;
    int channels = 1;
    int sampleRate = 44100;
    size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

class Mixer {
  public:
    static constexpr size_t MAX_VOICES = 48;
    static constexpr float FADE_SECONDS = 0.004f;   // a stop still sounds prompt
    static constexpr float GLIDE_SECONDS = 0.005f;  // volume and mute changes
    static constexpr int MAX_FADE_FRAMES = 512;

    // 0 is no voice. An id names one use of a voice slot: a stale one reaches nothing.
    using VoiceId = uint32_t;
    struct Params {
        float gain = 1;
        float pitch = 1;
        bool loop = false;
    };

    // Output: `channels` (1 or 2) interleaved 16-bit samples at `sampleRate`.
    Mixer(int sampleRate, int channels);
    int SampleRate() const { return rate; }
    int Channels() const { return outChannels; }

    // Plays `clip` from its start; `clip` must outlive the voice. 0 when the clip is empty,
    // not mono or stereo, or every voice sounds.
    VoiceId Play(const PcmClip& clip, const Params& params);
    // Plays `stream` from where it stands, pulling it into `chunk` (its size is the pull's
    // size; at least one frame) on the device's thread. Both must outlive the voice: until
    // Sounding() turns false.
    VoiceId PlayStream(SoundStream& stream, std::vector<int16_t>& chunk, const Params& params);
    void Set(VoiceId voice, const Params& params);
    // Fades the voice out; it is free once the fade has played.
    void Stop(VoiceId voice);
    // Until its last sample (or its fade's) has been mixed.
    bool Sounding(VoiceId voice) const;
    size_t SoundingVoices() const;
    // The gain over everything, 0 for silence; it glides like a voice's.
    void SetMasterGain(float gain);

    // The device's side: the next `frames` frames into `out`.
    void Mix(int16_t* out, size_t frames);

  private:
    static constexpr size_t PASS_FRAMES = 512;

    struct Voice {
        uint32_t generation = 0;
        bool active = false;
        // A clip read whole ...
        const int16_t* pcm = nullptr;
        size_t frames = 0, readAt = 0;
        // ... or a stream pulled into a chunk.
        SoundStream* stream = nullptr;
        std::vector<int16_t>* chunk = nullptr;
        size_t chunkFrames = 0, chunkAt = 0;
        int channels = 1;
        bool loop = false;
        // The two source frames the output lies between, and where between, in 1/2^32.
        std::array<float, 2> cur{}, next{};
        bool nextValid = false;
        uint64_t frac = 0, step = 0;
        int sourceRate = 0;
        float gain = 1, targetGain = 1;
        int fadeAt = -1;  // frames of the fade played, -1 while not fading
    };

    static VoiceId idOf(size_t slot, uint32_t generation) {
        return static_cast<VoiceId>(generation << 8 | (slot + 1));
    }
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    Voice* freeSlot(size_t& slot);
    VoiceId begin(Voice& v, size_t slot, const Params& params);
    void apply(Voice& v, const Params& params);
    bool fetch(Voice& v, std::array<float, 2>& frame);
    void mixVoice(Voice& v, float* acc, size_t frames);

    const int rate, outChannels;
    const float glideStep;
    int fadeFrames;
    std::array<float, MAX_FADE_FRAMES> fadeShape{};
    float masterGain = 1, masterTarget = 1;
    std::array<Voice, MAX_VOICES> voices{};
    std::array<float, PASS_FRAMES * 2> acc{};
    mutable std::mutex lock;
};

}  // namespace Engine
