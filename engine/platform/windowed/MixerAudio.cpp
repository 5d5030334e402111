/*
 * Connects the engine's audio sources to mixer voices. OnPlay chooses by clip length: short clips
 * come from the cache through clipFor, long ones get a decoder of their own through startStream. A
 * source's backendId is the index of its channel plus one, and the channel remembers the voice, so
 * later stops and updates find it. Voices read clip and stream memory directly, which is why clips
 * stay cached and a stream slot is reused only once its voice is silent.
 */
#include "engine/platform/windowed/MixerAudio.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/windowed/SoundDecoder.h"

namespace Engine {

MixerAudio::MixerAudio(int outChannels) : mixer(SAMPLE_RATE, outChannels) {
    clips.reserve(64);
}

MixerAudio::~MixerAudio() {
    output.reset();  // nothing pulls from here on: the voices' clips and streams can go
}

void MixerAudio::SetOutput(std::unique_ptr<SoundOutput> o) {
    output = std::move(o);
}

const std::string& MixerAudio::OutputName() const {
    static const std::string none = "no output";
    return output ? output->Name() : none;
}

// A negative volume becomes silence, and a pitch of zero or less becomes normal speed.
Mixer::Params MixerAudio::paramsOf(const AudioSource& s) {
    return {s.volume < 0 ? 0.0f : s.volume, s.pitch > 0 ? s.pitch : 1.0f, s.loop};
}

// Failures are cached too, as nullptr, so a bad file is decoded and warned about once. Each clip
// sits behind its own pointer, so its address holds when the map grows while a voice is reading
// it.
const PcmClip* MixerAudio::clipFor(const AudioClip& clip) {
    const std::string& key = clip.file.native();
    if (auto it = clips.find(key); it != clips.end()) return it->second.get();
    WavData wav;
    std::string error;
    std::unique_ptr<PcmClip> pcm;
    if (!SoundDecoder::DecodeFile(clip.file, wav, error)) {
        Log::WarningF("audio: cannot play {}: {}", clip.name, error);
    } else if (wav.channels < 1 || wav.channels > 2 ||
               (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) || wav.sampleRate <= 0) {
        Log::WarningF("audio: cannot play {}: only 8- and 16-bit mono or stereo", clip.name);
    } else {
        pcm = std::make_unique<PcmClip>();
        pcm->channels = wav.channels;
        pcm->sampleRate = wav.sampleRate;
        const size_t bytes = static_cast<size_t>(wav.bitsPerSample / 8);
        pcm->samples.resize(wav.samples.size() / bytes);
        for (size_t i = 0; i < pcm->samples.size(); ++i) {
            const uint8_t* p = wav.samples.data() + i * bytes;
            // 16-bit samples are joined low byte first: 0x34, 0x12 gives 0x1234. 8-bit samples are
            // unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
            pcm->samples[i] = bytes == 2 ? static_cast<int16_t>(p[0] | (p[1] << 8))
                                         : static_cast<int16_t>((p[0] - 128) * 256);
        }
        if (pcm->samples.empty()) pcm.reset();
    }
    return clips.emplace(key, std::move(pcm)).first->second.get();
}

// Claims a channel when the source has none, so callers that must not claim one check backendId
// first. Returns nullptr when all are taken.
MixerAudio::Channel* MixerAudio::channelOf(AudioSource& src) {
    if (src.backendId > 0 && src.backendId <= MAX_SOURCES) return &channels[src.backendId - 1];
    for (size_t i = 0; i < MAX_SOURCES; ++i)
        if (!channels[i].used) {
            channels[i] = {};
            channels[i].used = true;
            src.backendId = static_cast<unsigned>(i + 1);
            return &channels[i];
        }
    return nullptr;
}

// The channel forgets the voice at once, while the mixer plays the fade on its own. Stopping voice
// 0 or one that has ended does nothing.
void MixerAudio::silence(Channel& ch) {
    mixer.Stop(ch.voice);
    ch.voice = 0;
    ch.stream = -1;
}

// A slot is taken if it is empty, never opened, or its voice has ended. A fading voice still
// counts as sounding, so its decoder and chunk stay alive until the mixer is done with them.
int MixerAudio::freeStream() {
    for (size_t i = 0; i < MAX_STREAMS; ++i) {
        std::unique_ptr<Stream>& s = streams[i];
        if (s && s->open && mixer.Sounding(s->voice)) continue;
        s = std::make_unique<Stream>();  // a silent voice no longer reads the old one
        return static_cast<int>(i);
    }
    return -1;
}

void MixerAudio::OnPlay(AudioSource& src) {
    if (!src.clip) return;  // a missing clip plays as silence
    const std::string& key = src.clip->file.native();
    // A long clip has an entry in clips only if opening it failed, so it is not tried again on
    // each play.
    if (auto it = clips.find(key); it != clips.end() && !it->second && Streams(*src.clip)) return;
    if (Streams(*src.clip)) {
        Channel* ch = channelOf(src);
        if (!ch) return;
        silence(*ch);  // a restart fades the sound it interrupts
        // The interrupted stream keeps its slot while it fades, so a restart briefly needs a
        // second one.
        startStream(src, *ch);
        return;
    }
    const PcmClip* clip = clipFor(*src.clip);
    if (!clip) return;
    Channel* ch = channelOf(src);
    if (!ch) return;
    silence(*ch);
    ch->voice = mixer.Play(*clip, paramsOf(src));
}

void MixerAudio::startStream(AudioSource& src, Channel& ch) {
    const int at = freeStream();
    if (at < 0) {
        Log::WarningF("audio: no stream free for {}", src.clip->name);
        return;
    }
    Stream& st = *streams[static_cast<size_t>(at)];
    std::string error;
    if (!st.decoder.OpenFile(src.clip->file, error)) {
        Log::WarningF("audio: cannot play {}: {}", src.clip->name, error);
        clips.emplace(src.clip->file.native(), nullptr);
        return;
    }
    // Sized after the file is opened, because the channel count comes from the decoder. The chunk
    // must not be resized once the voice has it.
    st.chunk.assign(STREAM_CHUNK_FRAMES * static_cast<size_t>(st.decoder.Channels()), 0);
    st.open = true;
    // If no voice is free this is 0, which never sounds, so freeStream can take the slot again.
    st.voice = mixer.PlayStream(st.decoder, st.chunk, paramsOf(src));
    ch.voice = st.voice;
    ch.stream = at;
}

void MixerAudio::OnStop(AudioSource& src) {
    // The source keeps its channel after a stop; only OnDestroy gives it back.
    if (Channel* ch = src.backendId ? channelOf(src) : nullptr) silence(*ch);
}

void MixerAudio::Sync(AudioSource& src) {
    if (Channel* ch = src.backendId ? channelOf(src) : nullptr) mixer.Set(ch->voice, paramsOf(src));
}

void MixerAudio::OnDestroy(AudioSource& src) {
    if (!src.backendId) return;
    if (Channel* ch = channelOf(src)) {
        silence(*ch);
        // The channel can be claimed at once even though the old sound may still be fading, since
        // the fade belongs to the mixer's voice.
        ch->used = false;
    }
    src.backendId = 0;
}

int MixerAudio::LiveSources() const {
    return static_cast<int>(
        std::count_if(channels.begin(), channels.end(), [](const Channel& c) { return c.used; }));
}

size_t MixerAudio::SampleBytesKept() const {
    size_t bytes = 0;
    for (const auto& [file, clip] : clips)
        if (clip) bytes += clip->samples.size() * sizeof(int16_t);
    return bytes;
}

size_t MixerAudio::StreamBytes() const {
    size_t bytes = 0;
    // Fading streams count as well, as their chunks are still being read.
    for (const auto& s : streams)
        if (s && s->open && mixer.Sounding(s->voice)) bytes += s->chunk.size() * sizeof(int16_t);
    return bytes;
}

void MixerAudio::ApplyMuted(bool m) {
    // Muting scales the finished mix, so voices keep advancing and are heard further on when the
    // sound returns.
    mixer.SetMasterGain(m ? 0.0f : 1.0f);
}

}  // namespace Engine
