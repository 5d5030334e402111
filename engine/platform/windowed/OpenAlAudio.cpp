/*
 * Plays the engine's audio sources through OpenAL, with backendId holding the OpenAL source name
 * itself. OnPlay turns a clip into a cached buffer and start puts it on a source, taken from a
 * pool that OnDestroy refills. OpenAL cuts a stopped source dead, so stopWithFade renders a short
 * fading continuation from the decoded samples kept in pcm and plays it on a separate tail voice.
 * The AL calls act on the current context, which Open sets before constructing the object.
 */
#include "engine/platform/windowed/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/windowed/SoundDecoder.h"

namespace Engine {
namespace {
// Sources beyond this are refused: far more than the game ever plays at once.
constexpr size_t MAX_SOURCES = 64;
}  // namespace

// Returns nullptr with the reason in whyNot, after releasing whatever had been opened. On success
// the object owns both device and context.
std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string& whyNot) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        whyNot = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        whyNot = "the sound device has no usable context";
        return nullptr;
    }
    std::unique_ptr<OpenAlAudio> a(new OpenAlAudio(device, context));
    return a;
}

OpenAlAudio::OpenAlAudio(ALCdevice* d, ALCcontext* c) : device(d), context(c) {
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = name ? name : "";
    freeSources.reserve(MAX_SOURCES);
    buffers.reserve(64);
    pcm.reserve(64);
    alListenerf(AL_GAIN, 1.0f);
    // Clears any earlier error, so the check in the loop sees only its own calls.
    alGetError();
    for (TailVoice& t : tails) {
        alGenSources(1, &t.source);
        alGenBuffers(1, &t.buffer);
        if (alGetError() != AL_NO_ERROR) {
            t = {};
            // Running out of sources here is not fatal: freeTail passes over a tail whose source
            // is 0, and with no tail free a sound simply stops without a fade.
            break;
        }
        alSourcei(t.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(t.source, AL_POSITION, 0, 0, 0);
        alSourcei(t.source, AL_LOOPING, AL_FALSE);
    }
}

OpenAlAudio::~OpenAlAudio() {
    alcMakeContextCurrent(context);
    // Sources still held by live AudioSources are deleted with the context.
    for (unsigned s : freeSources) alDeleteSources(1, &s);
    // OpenAL refuses to delete a buffer that is attached to a source, so each tail's source goes
    // before its buffer.
    for (TailVoice& t : tails) {
        if (t.source) alDeleteSources(1, &t.source);
        if (t.buffer) alDeleteBuffers(1, &t.buffer);
    }
    for (auto& [file, buf] : buffers)
        if (buf) alDeleteBuffers(1, &buf);
    // The context is released before it is destroyed, and the device is closed last because the
    // context depends on it.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

// Returns 0 for a clip that cannot be played and caches that as well, so the file is not decoded
// again and the warning comes once.
unsigned OpenAlAudio::bufferFor(const AudioClip& clip) {
    const std::string& key = clip.file.native();
    if (auto it = buffers.find(key); it != buffers.end()) return it->second;
    WavData wav;
    std::string error;
    const bool ok = SoundDecoder::DecodeFile(clip.file, wav, error);
    unsigned buf = 0;
    if (ok && !wav.samples.empty()) {
        ALenum fmt = wav.channels == 1
                         ? (wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                         : (wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        const auto size = static_cast<ALsizei>(wav.samples.size());
        alGetError();
        alGenBuffers(1, &buf);
        alBufferData(buf, fmt, wav.samples.data(), size, wav.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buf);
            buf = 0;
            Log::WarningF("audio: OpenAL refused the clip {}", clip.name);
        } else {
            // alBufferData has made its own copy. The decoded samples are kept under the buffer's
            // name because stopWithFade has only that name to find them by.
            pcm[buf] = std::move(wav);
        }
    } else {
        Log::WarningF("audio: cannot play {}: {}", clip.name, error);
    }
    buffers.emplace(clip.file.native(), buf);
    return buf;
}

// Released sources are reused first. sourceCount counts the sources created, not those in use, so
// it does not drop when one returns to the pool. 0 means none is to be had.
unsigned OpenAlAudio::acquireSource() {
    if (!freeSources.empty()) {
        unsigned s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    if (sourceCount >= MAX_SOURCES) return 0;
    unsigned s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sourceCount;
    return s;
}

void OpenAlAudio::OnPlay(AudioSource& src) {
    unsigned buf = src.clip ? bufferFor(*src.clip) : 0;
    if (!buf) return;  // a missing clip plays as silence
    start(src, buf);
}

void OpenAlAudio::start(AudioSource& src, unsigned buf) {
    if (!src.backendId) src.backendId = acquireSource();
    if (!src.backendId) return;
    ALuint s = src.backendId;
    // This has to come before the new settings: the fade is built from the source's old buffer,
    // offset, gain and pitch. It also leaves the source stopped, and OpenAL does not allow the
    // buffer of a playing or paused source to be changed.
    stopWithFade(s);  // a restart fades the sound it interrupts
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no positional sound in this game
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    alSourcePlay(s);
}

void OpenAlAudio::OnStop(AudioSource& src) {
    if (!src.backendId) return;
    stopWithFade(src.backendId);
}

// Searches from nextTail onwards and wraps round, so tails are used in turn. Starting at 1 with
// tails 1 and 2 still playing, it returns tail 3 and the next search begins after it. Tails do not
// loop, so each becomes free by itself when its fade has played.
OpenAlAudio::TailVoice* OpenAlAudio::freeTail() {
    for (size_t k = 0; k < tails.size(); ++k) {
        TailVoice& t = tails[(nextTail + k) % tails.size()];
        if (!t.source) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(t.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) continue;
        nextTail = (nextTail + k + 1) % tails.size();
        return &t;
    }
    return nullptr;
}

// Leaves the source stopped on every path. The tail is an extra: without kept samples, a free tail
// or rendered frames, the sound just ends.
void OpenAlAudio::stopWithFade(unsigned s) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // A source that is not playing makes no sound, so there is nothing to fade.
    if (state != AL_PLAYING) {
        alSourceStop(s);
        return;
    }
    // Paused, the source holds the offset the mixer reached: the tail goes on from there
    // in the same mixing step.
    alSourcePause(s);
    ALint offset = 0, buffer = 0, looping = AL_FALSE;
    ALfloat gain = 1, pitch = 1;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(s, AL_BUFFER, &buffer);
    alGetSourcei(s, AL_LOOPING, &looping);
    alGetSourcef(s, AL_GAIN, &gain);
    alGetSourcef(s, AL_PITCH, &pitch);
    PcmView w;
    if (auto clip = pcm.find(static_cast<unsigned>(buffer)); clip != pcm.end())
        w = PcmView::Of(clip->second);
    TailVoice* tail = w.samples ? freeTail() : nullptr;
    const int frames =
        tail ? FadeTail::Render(w, offset, looping == AL_TRUE, tailSamples.data()) : 0;
    if (frames > 0) {
        // A buffer cannot be refilled while it is attached to a source, so the tail lets go of it
        // first and takes it back after the upload. The size is in bytes, two per sample: 100
        // stereo frames make 400.
        alSourceStop(tail->source);
        alSourcei(tail->source, AL_BUFFER, 0);
        alBufferData(tail->buffer, w.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     tailSamples.data(), static_cast<ALsizei>(frames * w.channels * 2),
                     w.sampleRate);
        alSourcei(tail->source, AL_BUFFER, static_cast<ALint>(tail->buffer));
        // The tail takes over the source's level and speed, so the fade joins on without a jump in
        // loudness or pitch.
        alSourcef(tail->source, AL_GAIN, gain);
        alSourcef(tail->source, AL_PITCH, pitch);
        alSourcePlay(tail->source);
    }
    alSourceStop(s);
}

// Applies the same limits as start, here to a source that may be playing: negative volume is
// silence, and a pitch of zero or less is normal speed.
void OpenAlAudio::Sync(AudioSource& src) {
    if (!src.backendId) return;
    ALuint s = src.backendId;
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::OnDestroy(AudioSource& src) {
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);
    // Detached only after the fade has been made from it, so the pooled source no longer holds on
    // to a buffer.
    alSourcei(s, AL_BUFFER, 0);
    freeSources.push_back(s);
    src.backendId = 0;
}

void OpenAlAudio::ApplyMuted(bool m) {
    // The listener's gain scales every source, tails included, and leaves their own gains alone,
    // so unmuting needs nothing restored.
    alListenerf(AL_GAIN, m ? 0.0f : 1.0f);
}

}  // namespace Engine
