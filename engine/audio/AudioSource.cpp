/*
 * Keeps each source's playback position on unscaled time and tells the current back end of every
 * start, stop and frame of playing. The source owns the position and the playing flag, while the
 * back end, held by the Runtime, makes the sound.
 */
#include "engine/audio/AudioSource.h"

#include <vector>

#include "engine/audio/AudioState.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
std::unique_ptr<AudioBackend>& backend() {
    return Runtime::Current().Audio().backend;
}
}  // namespace

AudioBackend& AudioBackend::Current() {
    return *backend();
}
void AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> b) {
    // Null installs the silent back end, so that Current has an object to dereference.
    backend() = b ? std::move(b) : std::make_unique<NullAudioBackend>();
}

void AudioBackend::SetMuted(MuteCause cause, bool on) {
    const bool was = Muted();
    if (on)
        muteCauses |= static_cast<unsigned>(cause);
    else
        muteCauses &= ~static_cast<unsigned>(cause);
    // Only a change of the total counts: a second cause added while muted does not reach the back
    // end.
    if (Muted() != was) ApplyMuted(Muted());
}

void NullAudioBackend::OnPlay(AudioSource& s) {
    if (record && played.size() < 4096)
        played.push_back({s.clip ? s.clip->name : std::string(), s.volume, s.loop});
}

void AudioSource::Play() {
    time = 0;
    playing = true;
    AudioBackend::Current().OnPlay(*this);
}

void AudioSource::Stop() {
    if (!playing) return;
    playing = false;
    AudioBackend::Current().OnStop(*this);
}

void AudioSource::Update() {
    if (!playing) return;
    float len = clip ? clip->length : 0.0f;
    time += Time::UnscaledDeltaTime() * pitch;
    if (time >= len) {
        // The overshoot is kept: length 2 and time 2.03 continue at 0.03. A length of 0 must not
        // enter the loop, which would never end.
        if (loop && len > 0) {
            while (time >= len) time -= len;
        } else {
            Stop();
            return;
        }
    }
    AudioBackend::Current().Sync(*this);
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    AudioBackend::Current().OnDestroy(*this);
}

}  // namespace Engine
