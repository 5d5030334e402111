/*
 * Turns clips and streams into device samples by stepping a fixed-point position through each
 * voice's source frames and adding the interpolated, gain-scaled result to a float buffer. Play
 * and PlayStream fill a free slot and pass it to begin, which reads the first two frames; after
 * that Mix drives each active voice through mixVoice, which calls fetch for more. The public calls
 * that touch voices or the master gain take the lock, and the private helpers rely on it being
 * held, since the mutex is not recursive.
 */
#include "engine/platform/windowed/Mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/platform/windowed/SoundStream.h"

namespace Engine {
namespace {
constexpr uint64_t ONE = uint64_t{1} << 32;

// Source frames to advance per output frame, with ONE standing for a whole frame: a 22050 Hz clip
// at pitch 1 into 44100 Hz gives ONE / 2, so each source frame spans two output frames. The lower
// bound of 1 keeps a voice moving towards its end; the upper one limits mixVoice to 16 or 17
// fetches per output frame.
uint64_t stepFor(float pitch, int sourceRate, int outRate) {
    const double p = pitch > 0 ? pitch : 1.0;
    const double s = p * sourceRate / outRate * static_cast<double>(ONE);
    return std::clamp<uint64_t>(static_cast<uint64_t>(std::llround(s)), 1, 16 * ONE);
}
}  // namespace

Mixer::Mixer(int sampleRate, int channels)
    : rate(sampleRate > 0 ? sampleRate : 44100),
      outChannels(std::clamp(channels, 1, 2)),
      glideStep(1.0f / std::max(1.0f, GLIDE_SECONDS * static_cast<float>(rate))) {
    // At 44100 Hz this is 176 frames. The upper bound keeps the index inside fadeShape at rates
    // above 128 kHz.
    fadeFrames = std::clamp(static_cast<int>(std::lround(FADE_SECONDS * static_cast<float>(rate))),
                            1, MAX_FADE_FRAMES);
    // A half cosine: it leaves the waveform without a step and ends at exactly 0.
    for (int j = 0; j < fadeFrames; ++j)
        fadeShape[static_cast<size_t>(j)] =
            static_cast<float>(0.5 * (1 + std::cos(std::numbers::pi * (j + 1) / fadeFrames)));
}

// An id holds the slot plus one in its low byte and the generation above it: slot 2 in generation
// 5 is 5 * 256 + 3 = 1283. Once the slot is reused its generation differs, so an old id gives
// nullptr, as does the id of a voice that has ended.
Mixer::Voice* Mixer::find(VoiceId id) {
    const size_t slot = (id & 0xff) - 1;
    if (id == 0 || slot >= MAX_VOICES) return nullptr;
    Voice& v = voices[slot];
    return v.active && idOf(slot, v.generation) == id ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    return const_cast<Mixer*>(this)->find(id);
}

Mixer::Voice* Mixer::freeSlot(size_t& slot) {
    for (slot = 0; slot < MAX_VOICES; ++slot)
        if (!voices[slot].active) return &voices[slot];
    return nullptr;
}

// Only the target gain changes here; mixVoice moves the real gain towards it. The voice's
// sourceRate must already be set, as the step depends on it.
void Mixer::apply(Voice& v, const Params& p) {
    v.targetGain = std::max(0.0f, p.gain);
    v.loop = p.loop;
    v.step = stepFor(p.pitch, v.sourceRate, rate);
}

// Expects the caller to have set the source fields. The settings go in before the first fetch
// because fetch consults v.loop at the end of the data. For a stream, that first fetch reads a
// whole chunk on the caller's thread. A source without one frame gives the slot back and returns
// 0.
Mixer::VoiceId Mixer::begin(Voice& v, size_t slot, const Params& p) {
    apply(v, p);
    v.gain = v.targetGain;  // a sound starts at its level: its attack is its own
    v.frac = 0;
    v.fadeAt = -1;
    v.active = true;
    if (!fetch(v, v.cur)) {
        v.active = false;
        return 0;
    }
    v.nextValid = fetch(v, v.next);
    // With a single frame, the voice interpolates towards silence and ends when the position
    // passes it.
    if (!v.nextValid) v.next = {};
    // Kept to 24 bits so that it fits above the slot byte. Wrapping to 0 is harmless to the id,
    // whose low byte is at least 1.
    v.generation = (v.generation + 1) & 0xffffff;
    return idOf(slot, v.generation);
}

Mixer::VoiceId Mixer::Play(const PcmClip& clip, const Params& p) {
    if (clip.channels < 1 || clip.channels > 2 || clip.Frames() == 0 || clip.sampleRate <= 0)
        return 0;
    std::lock_guard<std::mutex> hold(lock);
    size_t slot = 0;
    Voice* v = freeSlot(slot);
    if (!v) return 0;
    v->pcm = clip.samples.data();
    v->frames = clip.Frames();
    v->readAt = 0;
    v->stream = nullptr;
    v->chunk = nullptr;
    v->channels = clip.channels;
    v->sourceRate = clip.sampleRate;
    return begin(*v, slot, p);
}

Mixer::VoiceId Mixer::PlayStream(SoundStream& stream, std::vector<int16_t>& chunk,
                                 const Params& p) {
    const int ch = stream.Channels();
    if (ch < 1 || ch > 2 || stream.SampleRate() <= 0 || chunk.size() < static_cast<size_t>(ch))
        return 0;
    std::lock_guard<std::mutex> hold(lock);
    size_t slot = 0;
    Voice* v = freeSlot(slot);
    if (!v) return 0;
    v->pcm = nullptr;
    v->stream = &stream;
    v->chunk = &chunk;
    // Equal counts mark the chunk as used up, which makes the first fetch read from the stream.
    v->chunkFrames = v->chunkAt = 0;
    v->channels = ch;
    v->sourceRate = stream.SampleRate();
    return begin(*v, slot, p);
}

void Mixer::Set(VoiceId id, const Params& p) {
    std::lock_guard<std::mutex> hold(lock);
    // A fading voice ignores new settings, so a late update cannot bring its level back up.
    if (Voice* v = find(id); v && v->fadeAt < 0) apply(*v, p);
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard<std::mutex> hold(lock);
    // A second stop leaves a running fade where it is; starting it again would make the level jump
    // up.
    if (Voice* v = find(id); v && v->fadeAt < 0) v->fadeAt = 0;
}

bool Mixer::Sounding(VoiceId id) const {
    std::lock_guard<std::mutex> hold(lock);
    return find(id) != nullptr;
}

size_t Mixer::SoundingVoices() const {
    std::lock_guard<std::mutex> hold(lock);
    return static_cast<size_t>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::SetMasterGain(float g) {
    std::lock_guard<std::mutex> hold(lock);
    masterTarget = std::max(0.0f, g);
}

bool Mixer::fetch(Voice& v, std::array<float, 2>& frame) {
    const int16_t* at = nullptr;
    if (v.stream) {
        if (v.chunkAt == v.chunkFrames) {
            const size_t room = v.chunk->size() / static_cast<size_t>(v.channels);
            size_t got = v.stream->Read(v.chunk->data(), room);
            // A looping stream fills the rest of the chunk from its start, so the seam falls
            // inside a chunk without a gap. A rewind that yields no data ends the loop, which
            // would otherwise spin forever.
            while (got < room && v.loop && v.stream->Rewind()) {
                const size_t more = v.stream->Read(
                    v.chunk->data() + got * static_cast<size_t>(v.channels), room - got);
                if (more == 0) break;
                got += more;
            }
            v.chunkFrames = got;
            v.chunkAt = 0;
            if (got == 0) return false;
        }
        at = v.chunk->data() + v.chunkAt++ * static_cast<size_t>(v.channels);
    } else {
        if (v.readAt >= v.frames) {
            if (!v.loop) return false;
            v.readAt = 0;
        }
        at = v.pcm + v.readAt++ * static_cast<size_t>(v.channels);
    }
    frame[0] = at[0];
    // Mono is copied to both sides, so mixVoice can interpolate two values whatever the source.
    frame[1] = v.channels == 2 ? at[1] : at[0];
    return true;
}

void Mixer::mixVoice(Voice& v, float* out, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        float g = v.gain;
        // The clamp makes the last step land exactly on the target. At 44100 Hz the step is about
        // 0.0045, so going from 0 to 1 takes some 221 frames.
        if (v.gain != v.targetGain)
            v.gain += std::clamp(v.targetGain - v.gain, -glideStep, glideStep);
        if (v.fadeAt >= 0) {
            if (v.fadeAt >= fadeFrames) {
                v.active = false;
                return;
            }
            g *= fadeShape[static_cast<size_t>(v.fadeAt++)];
        }
        std::array<float, 2> s = v.cur;
        if (v.frac != 0) {
            const float t = static_cast<float>(static_cast<double>(v.frac) / ONE);
            s[0] += (v.next[0] - s[0]) * t;
            s[1] += (v.next[1] - s[1]) * t;
        }
        if (outChannels == 1) {
            out[i] += g * (v.channels == 2 ? 0.5f * (s[0] + s[1]) : s[0]);
        } else {
            out[2 * i] += g * s[0];
            out[2 * i + 1] += g * s[1];
        }
        // Whole frames are consumed and the fraction stays. With a step of 1.5 frames, the first
        // pass moves on one frame and leaves 0.5; the second reaches 2.0, moves on two and leaves
        // 0.
        for (v.frac += v.step; v.frac >= ONE; v.frac -= ONE) {
            if (!v.nextValid) {
                v.active = false;  // past its last sample
                return;
            }
            v.cur = v.next;
            v.nextValid = fetch(v, v.next);
            if (!v.nextValid) v.next = {};
        }
    }
}

// Works in passes of at most PASS_FRAMES, the size of acc. With no active voice it still writes
// zeros and lets the master gain glide.
void Mixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> hold(lock);
    const auto ch = static_cast<size_t>(outChannels);
    while (frames > 0) {
        const size_t n = std::min(frames, PASS_FRAMES);
        std::fill_n(acc.begin(), n * ch, 0.0f);
        for (Voice& v : voices)
            if (v.active) mixVoice(v, acc.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const float g = masterGain;
            if (masterGain != masterTarget)
                masterGain += std::clamp(masterTarget - masterGain, -glideStep, glideStep);
            // Voices are summed in float and limited only here, so loud sums flatten at the 16-bit
            // range instead of wrapping round.
            for (size_t c = 0; c < ch; ++c)
                out[i * ch + c] = static_cast<int16_t>(
                    std::lround(std::clamp(acc[i * ch + c] * g, -32768.0f, 32767.0f)));
        }
        out += n * ch;
        frames -= n;
    }
}

}  // namespace Engine
