#include "engine/platform/windowed/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/efx.h>)
#include <AL/efx.h>
#endif

#include <algorithm>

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
    while (!streams.empty()) dropStream(streams.begin()->first);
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

bool OpenAlAudio::Streams(const AudioClip& clip) {
#if defined(__EMSCRIPTEN__)
    (void)clip;
    return false;  // the browser's OpenAL is fed whole clips
#else
    return clip.length >= STREAM_SECONDS;
#endif
}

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
    if (src.clip && Streams(*src.clip)) {
        startStream(src);
        return;
    }
    unsigned buf = src.clip ? bufferFor(*src.clip) : 0;
    if (!buf) return;  // a missing clip plays as silence
    start(src, buf);
}

void OpenAlAudio::start(AudioSource& src, unsigned buf) {
    if (!src.backendId) src.backendId = acquireSource();
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);  // a restart fades the sound it interrupts
    dropStream(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // no positional sound in this game
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    alSourcePlay(s);
}

void OpenAlAudio::startStream(AudioSource& src) {
    const std::string& key = src.clip->file.native();
    if (auto it = buffers.find(key); it != buffers.end() && it->second == 0) return;
    if (!src.backendId) src.backendId = acquireSource();
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);
    dropStream(s);
    alSourcei(s, AL_BUFFER, 0);
    auto st = std::make_unique<Stream>();
    std::string error;
    if (!st->decoder.OpenFile(src.clip->file, error)) {
        Log::WarningF("audio: cannot play {}: {}", src.clip->name, error);
        buffers.emplace(key, 0);
        return;
    }
    alGetError();
    alGenBuffers(static_cast<ALsizei>(STREAM_BUFFERS), st->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        st->buffers.fill(0);
        return;
    }
    st->format = st->decoder.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    for (auto& chunk : st->pcm)
        chunk.reserve(STREAM_CHUNK_FRAMES * static_cast<size_t>(st->decoder.Channels()));
    st->loop = src.loop;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcei(s, AL_LOOPING, AL_FALSE);  // the stream loops itself
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    Stream& stream = *st;
    streams.emplace(s, std::move(st));
    refill(s, stream, STREAM_FIRST_CHUNKS);
}

void OpenAlAudio::refill(unsigned s, Stream& st, size_t chunks) {
    ALint processed = 0;
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && st.queued > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s, 1, &b);
        st.head = (st.head + 1) % STREAM_BUFFERS;
        --st.queued;
    }
    const auto ch = static_cast<size_t>(st.decoder.Channels());
    for (; chunks > 0 && st.queued < STREAM_BUFFERS && !st.ended; --chunks) {
        const size_t slot = (st.head + st.queued) % STREAM_BUFFERS;
        std::vector<int16_t>& chunk = st.pcm[slot];
        chunk.resize(STREAM_CHUNK_FRAMES * ch);
        size_t got = st.decoder.Read(chunk.data(), STREAM_CHUNK_FRAMES);
        while (got < STREAM_CHUNK_FRAMES && st.loop && st.decoder.Rewind()) {
            const size_t more = st.decoder.Read(chunk.data() + got * ch, STREAM_CHUNK_FRAMES - got);
            if (more == 0) break;
            got += more;
        }
        if (got < STREAM_CHUNK_FRAMES) st.ended = true;
        if (got == 0) break;
        chunk.resize(got * ch);
        alBufferData(st.buffers[slot], st.format, chunk.data(),
                     static_cast<ALsizei>(chunk.size() * sizeof(int16_t)), st.decoder.SampleRate());
        alSourceQueueBuffers(s, 1, &st.buffers[slot]);
        ++st.queued;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && st.queued > 0) alSourcePlay(s);
}

void OpenAlAudio::dropStream(unsigned s) {
    auto it = streams.find(s);
    if (it == streams.end()) return;
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    if (it->second->buffers[0])
        alDeleteBuffers(static_cast<ALsizei>(STREAM_BUFFERS), it->second->buffers.data());
    streams.erase(it);
}

PcmView OpenAlAudio::streamTailFrom(const Stream& st, long offset) {
    const auto ch = static_cast<size_t>(st.decoder.Channels());
    const size_t want = FadeTail::MAX_FRAMES;
    size_t got = 0;
    auto skip = static_cast<size_t>(std::max(offset, 0L));
    for (size_t k = 0; k < st.queued && got < want; ++k) {
        const std::vector<int16_t>& chunk = st.pcm[(st.head + k) % STREAM_BUFFERS];
        const size_t frames = chunk.size() / ch;
        if (skip >= frames) {
            skip -= frames;
            continue;
        }
        const size_t n = std::min(frames - skip, want - got);
        std::copy_n(chunk.data() + skip * ch, n * ch, streamTail.data() + got * ch);
        got += n;
        skip = 0;
    }
    std::fill(streamTail.begin() + static_cast<long>(got * ch),
              streamTail.begin() + static_cast<long>(want * ch), int16_t{0});
    return {reinterpret_cast<const uint8_t*>(streamTail.data()), want * ch * sizeof(int16_t),
            st.decoder.Channels(), st.decoder.SampleRate(), 16};
}

void OpenAlAudio::OnStop(AudioSource& src) {
    if (!src.backendId) return;
    stopWithFade(src.backendId);
    dropStream(src.backendId);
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
    PcmView w;
    if (auto st = streams.find(s); st != streams.end()) {
        // A stream's offset counts from the first buffer still queued.
        w = streamTailFrom(*st->second, offset);
        offset = 0;
        looping = AL_FALSE;
    } else if (auto clip = pcm.find(static_cast<unsigned>(buffer)); clip != pcm.end()) {
        w = clip->second.view;
    }
    TailVoice* tail = w.samples ? freeTail() : nullptr;
    const int frames =
        tail ? FadeTail::Render(w, offset, looping == AL_TRUE, tailSamples.data()) : 0;
    if (frames > 0) {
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
    if (!src.backendId) return;
    ALuint s = src.backendId;
    alSourcef(s, AL_GAIN, src.volume < 0 ? 0 : src.volume);
    alSourcef(s, AL_PITCH, src.pitch > 0 ? src.pitch : 1.0f);
    if (auto st = streams.find(s); st != streams.end()) {
        st->second->loop = src.loop;
        refill(s, *st->second, STREAM_BUFFERS);
        return;
    }
    alSourcei(s, AL_LOOPING, src.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudio::OnDestroy(AudioSource& src) {
    if (!src.backendId) return;
    ALuint s = src.backendId;
    stopWithFade(s);
    dropStream(s);
    alSourcei(s, AL_BUFFER, 0);
    freeSources.push_back(s);
    src.backendId = 0;
}

size_t OpenAlAudio::StreamBytes() const {
    size_t bytes = 0;
    for (const auto& [source, st] : streams)
        for (size_t k = 0; k < st->queued; ++k)
            bytes += 2 * st->pcm[(st->head + k) % STREAM_BUFFERS].size() * sizeof(int16_t);
    return bytes;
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
