/*
 * Plays the engine's audio sources through OpenAL. Playing one finds or decodes its clip's buffer,
 * borrows an OpenAL source id, which the engine source keeps in backendId, and starts it. Sync
 * pushes volume, loop and pitch to that id, and OnDestroy returns it to a free list for the next
 * taker. A buffer or source id of 0 means there is none, and the call then does nothing audible.
 */
#include "engine/platform/sdl/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SoundDecoder.h"

namespace Engine {
namespace {
// Sources beyond this are refused: far more than the game ever plays at once.
constexpr size_t MAX_SOURCES = 64;
}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string& whyNot) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        whyNot = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Whatever was opened is undone in reverse, context before device, because alcCloseDevice
    // refuses a device that still has contexts.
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
    alListenerf(AL_GAIN, 1.0f);
}

OpenAlAudio::~OpenAlAudio() {
    alcMakeContextCurrent(context);
    // Sources still held by live AudioSources are deleted with the context.
    for (unsigned s : freeSources) alDeleteSources(1, &s);
    for (auto& [file, buf] : buffers)
        if (buf) alDeleteBuffers(1, &buf);
    // The context is released before it is destroyed, and the device closes last.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

unsigned OpenAlAudio::bufferFor(const AudioClip& clip) {
    const std::string& key = clip.file.native();
    if (auto it = buffers.find(key); it != buffers.end()) return it->second;
    WavData wav;
    std::string error;
    unsigned buf = 0;
    if (SoundDecoder::DecodeFile(clip.file, wav, error) && !wav.samples.empty()) {
        ALenum fmt = wav.channels == 1
                         ? (wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                         : (wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        // Clears an error left by earlier calls, so that the check below speaks for this upload
        // alone.
        alGetError();
        alGenBuffers(1, &buf);
        alBufferData(buf, fmt, wav.samples.data(), static_cast<ALsizei>(wav.samples.size()),
                     wav.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buf);
            buf = 0;
            Log::WarningF("audio: OpenAL refused the clip {}", clip.name);
        }
    } else {
        Log::WarningF("audio: cannot play {}: {}", clip.name, error);
    }
    // Failures are stored too, so a broken file is decoded and warned about once, not at every
    // play.
    buffers.emplace(key, buf);
    return buf;
}

unsigned OpenAlAudio::acquireSource() {
    if (!freeSources.empty()) {
        unsigned s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    // Ids return to the free list and stay counted, so this is the number ever generated: with 64
    // in use, a 65th source gets 0 and stays silent.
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
    if (!src.backendId) src.backendId = acquireSource();
    if (!src.backendId) return;
    ALuint s = src.backendId;
    // OpenAL does not let the buffer of a playing or paused source be changed, so the stop comes
    // first, also on a replay.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no positional sound in this game
    alSource3f(s, AL_POSITION, 0, 0, 0);
    // OpenAL rejects a negative gain: a volume of -0.5 becomes 0. Likewise a pitch of 0 plays as
    // 1.
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    alSourcePlay(s);
}

void OpenAlAudio::OnStop(AudioSource& src) {
    if (src.backendId) alSourceStop(src.backendId);
}

void OpenAlAudio::Sync(AudioSource& src) {
    if (!src.backendId) return;
    ALuint s = src.backendId;
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
}

void OpenAlAudio::OnDestroy(AudioSource& src) {
    if (!src.backendId) return;
    ALuint s = src.backendId;
    alSourceStop(s);
    // Detached, so that an idle id does not hold on to the last clip's buffer.
    alSourcei(s, AL_BUFFER, 0);
    freeSources.push_back(s);
    src.backendId = 0;
}

void OpenAlAudio::SetMuted(bool m) {
    muted = m;
    // Only the listener's gain changes, so sources play on and keep their own volumes.
    alListenerf(AL_GAIN, m ? 0.0f : 1.0f);
}

}  // namespace Engine
