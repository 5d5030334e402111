#pragma once
// Plays one clip at a volume, once or looping. Playback runs on real time, so it
// goes on while the game clock is frozen; a missing clip plays as silence of length 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    float pitch = 1.0f;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    float PlaybackTime() const { return time; }

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Back-end handle (a mixer channel, an OpenAL source), owned by the back end.
    unsigned backendId = 0;

  private:
    bool playing = false;
    float time = 0;
};

// Where sources make sound. The null back end only records what would play.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void OnPlay(AudioSource& source) = 0;
    virtual void OnStop(AudioSource& source) = 0;
    // Called once per frame for each playing source: volume, loop, pitch may have changed.
    virtual void Sync(AudioSource& source) = 0;
    virtual void OnDestroy(AudioSource& source) = 0;

    // What can silence everything without the game knowing: its volumes, sources and
    // requests stay as they are, only nothing is heard while any cause holds.
    enum class MuteCause : unsigned {
        WindowHidden = 1u << 0,
        Overlay = 1u << 1,  // a full-screen overlay (an ad) with its own sound is up
    };
    void SetMuted(MuteCause cause, bool on);
    bool Muted() const { return muteCauses != 0; }
    bool MutedBy(MuteCause cause) const { return (muteCauses & static_cast<unsigned>(cause)) != 0; }

    static AudioBackend& Current();
    static void SetCurrent(std::unique_ptr<AudioBackend> backend);

  protected:
    // Called when the sum of the causes turns silence on or off.
    virtual void ApplyMuted(bool) {}

  private:
    unsigned muteCauses = 0;
};

// Records plays, for tests and the trace.
class NullAudioBackend : public AudioBackend {
  public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
    };
    void OnPlay(AudioSource& s) override;
    void OnStop(AudioSource&) override {}
    void Sync(AudioSource&) override {}
    void OnDestroy(AudioSource&) override {}
    // Off by default: recording every play would allocate during play.
    bool record = false;
    std::vector<Played> played;
};

}  // namespace Engine
