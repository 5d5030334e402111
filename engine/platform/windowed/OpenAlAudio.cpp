#include "engine/platform/windowed/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#endif

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/platform/windowed/SoundDecoder.h"

namespace Engine {
namespace {
// Sources beyond this are refused: far more than the game ever plays at once.
constexpr size_t MAX_SOURCES = 64;
// AL_SOFT_map_buffer's access bits (an extension OpenAL Soft 1.19 offers as
// AL_SOFTX_map_buffer, before its header names them).
constexpr unsigned MAP_READ = 0x1;
constexpr unsigned MAP_PERSISTENT = 0x4;
}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string& whyNot) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        whyNot = "no sound device could be opened";
        return nullptr;
    }
    // No effect sends (the game uses no effects): each of OpenAL Soft's voices would
    // otherwise carry their mixing state, most of a megabyte in all.
#ifdef ALC_MAX_AUXILIARY_SENDS
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#else
    const ALCint* attributes = nullptr;  // the browser's OpenAL has no effects
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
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
    waiting.reserve(MAX_SOURCES);
    buffers.reserve(64);
    pcm.reserve(64);
    if (alIsExtensionPresent("AL_SOFT_map_buffer") || alIsExtensionPresent("AL_SOFTX_map_buffer")) {
        bufferStorage = reinterpret_cast<BufferStorageFn>(alGetProcAddress("alBufferStorageSOFT"));
        mapBuffer = reinterpret_cast<MapBufferFn>(alGetProcAddress("alMapBufferSOFT"));
        unmapBuffer = reinterpret_cast<UnmapBufferFn>(alGetProcAddress("alUnmapBufferSOFT"));
        if (!bufferStorage || !mapBuffer || !unmapBuffer) {
            bufferStorage = nullptr;
            mapBuffer = nullptr;
            unmapBuffer = nullptr;
        }
    }
    alListenerf(AL_GAIN, 1.0f);
    alGetError();
    for (TailVoice& t : tails) {
        alGenSources(1, &t.source);
        alGenBuffers(1, &t.buffer);
        if (alGetError() != AL_NO_ERROR) {
            t = {};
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
    for (TailVoice& t : tails) {
        if (t.source) alDeleteSources(1, &t.source);
        if (t.buffer) alDeleteBuffers(1, &t.buffer);
    }
    for (auto& [buf, samples] : pcm)
        if (samples.own.samples.empty() && unmapBuffer) unmapBuffer(buf);
    for (auto& [file, buf] : buffers)
        if (buf) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}

unsigned OpenAlAudio::bufferFor(const AudioClip& clip) {
    const std::string& key = clip.file.native();
    if (auto it = buffers.find(key); it != buffers.end()) return it->second;
    Decoded d;
    d.ok = SoundDecoder::DecodeFile(clip.file, d.wav, d.error);
    return makeBuffer(clip, d);
}

bool OpenAlAudio::DecodesAside(const AudioClip& clip) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)clip;
    return false;  // no threads in the browser build
#else
    return clip.length >= ASIDE_SECONDS;
#endif
}

unsigned OpenAlAudio::readyBuffer(const AudioClip& clip) {
    const std::string& key = clip.file.native();
    if (auto it = buffers.find(key); it != buffers.end()) return it->second;
    auto job = decoding.find(key);
    if (job == decoding.end()) {
        const std::filesystem::path file = clip.file;
        job = decoding
                  .emplace(key, std::async(std::launch::async,
                                           [file] {
                                               Decoded d;
                                               d.ok =
                                                   SoundDecoder::DecodeFile(file, d.wav, d.error);
                                               return d;
                                           }))
                  .first;
    }
    if (job->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return 0;
    Decoded d = job->second.get();
    decoding.erase(job);
    return makeBuffer(clip, d);
}

unsigned OpenAlAudio::makeBuffer(const AudioClip& clip, Decoded& d) {
    WavData& wav = d.wav;
    const std::string& error = d.error;
    unsigned buf = 0;
    if (d.ok && !wav.samples.empty()) {
        ALenum fmt = wav.channels == 1
                         ? (wav.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                         : (wav.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        const auto size = static_cast<ALsizei>(wav.samples.size());
        alGetError();
        alGenBuffers(1, &buf);
        // Where the device lets its copy be read while it plays, the tails read that one
        // and the decoded samples go: one copy of each clip instead of two.
        const void* mapped = nullptr;
        if (bufferStorage) {
            bufferStorage(buf, fmt, wav.samples.data(), size, wav.sampleRate,
                          MAP_READ | MAP_PERSISTENT);
            if (alGetError() == AL_NO_ERROR)
                mapped = mapBuffer(buf, 0, size, MAP_READ | MAP_PERSISTENT);
            if (!mapped) alGetError();
        }
        if (!mapped) alBufferData(buf, fmt, wav.samples.data(), size, wav.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            if (mapped) unmapBuffer(buf);
            alDeleteBuffers(1, &buf);
            buf = 0;
            Log::WarningF("audio: OpenAL refused the clip {}", clip.name);
        } else {
            ClipSamples& kept = pcm[buf];
            if (!mapped) kept.own = std::move(wav);
            kept.view = PcmView::Of(mapped ? wav : kept.own);
            if (mapped) kept.view.samples = static_cast<const uint8_t*>(mapped);
        }
    } else {
        Log::WarningF("audio: cannot play {}: {}", clip.name, error);
    }
    buffers.emplace(clip.file.native(), buf);
    return buf;
}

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
    if (src.clip && DecodesAside(*src.clip)) {
        if (src.backendId) stopWithFade(src.backendId);  // a restart fades what it interrupts
        if (std::find(waiting.begin(), waiting.end(), &src) == waiting.end())
            waiting.push_back(&src);
        joinWhenDecoded(src);
        return;
    }
    unsigned buf = src.clip ? bufferFor(*src.clip) : 0;
    if (!buf) return;  // a missing clip plays as silence
    start(src, buf, 0);
}

void OpenAlAudio::joinWhenDecoded(AudioSource& src) {
    auto it = std::find(waiting.begin(), waiting.end(), &src);
    if (it == waiting.end()) return;
    const unsigned buf = readyBuffer(*src.clip);
    if (!buf && buffers.count(src.clip->file.native()) == 0) return;  // still decoding
    waiting.erase(it);
    // In step with the clip's clock, which ran on while it was decoded.
    if (buf) start(src, buf, src.PlaybackTime());
}

void OpenAlAudio::start(AudioSource& src, unsigned buf, float atSeconds) {
    if (!src.backendId) src.backendId = acquireSource();
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);  // a restart fades the sound it interrupts
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no positional sound in this game
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    if (atSeconds > 0) alSourcef(s, AL_SEC_OFFSET, atSeconds);
    alSourcePlay(s);
}

void OpenAlAudio::OnStop(AudioSource& src) {
    forget(src);
    if (src.backendId) stopWithFade(src.backendId);
}

void OpenAlAudio::forget(AudioSource& src) {
    if (auto it = std::find(waiting.begin(), waiting.end(), &src); it != waiting.end())
        waiting.erase(it);
}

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

void OpenAlAudio::stopWithFade(unsigned s) {
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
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
    auto clip = pcm.find(static_cast<unsigned>(buffer));
    TailVoice* tail = clip != pcm.end() ? freeTail() : nullptr;
    const int frames =
        tail ? FadeTail::Render(clip->second.view, offset, looping == AL_TRUE, tailSamples.data())
             : 0;
    if (frames > 0) {
        const PcmView& w = clip->second.view;
        alSourceStop(tail->source);
        alSourcei(tail->source, AL_BUFFER, 0);
        alBufferData(tail->buffer, w.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     tailSamples.data(), static_cast<ALsizei>(frames * w.channels * 2),
                     w.sampleRate);
        alSourcei(tail->source, AL_BUFFER, static_cast<ALint>(tail->buffer));
        alSourcef(tail->source, AL_GAIN, gain);
        alSourcef(tail->source, AL_PITCH, pitch);
        alSourcePlay(tail->source);
    }
    alSourceStop(s);
}

void OpenAlAudio::Sync(AudioSource& src) {
    if (!waiting.empty()) joinWhenDecoded(src);
    if (!src.backendId) return;
    ALuint s = src.backendId;
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
}

void OpenAlAudio::OnDestroy(AudioSource& src) {
    forget(src);
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);
    alSourcei(s, AL_BUFFER, 0);
    freeSources.push_back(s);
    src.backendId = 0;
}

size_t OpenAlAudio::SampleBytesKept() const {
    size_t bytes = 0;
    for (const auto& [buf, samples] : pcm) bytes += samples.own.samples.size();
    return bytes;
}

void OpenAlAudio::ApplyMuted(bool m) {
    alListenerf(AL_GAIN, m ? 0.0f : 1.0f);
}

}  // namespace Engine
