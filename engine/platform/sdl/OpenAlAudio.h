#pragma once
// Sound through OpenAL Soft: one OpenAL source per playing engine AudioSource, clips
// decoded once into buffers. Without a device (CI, no sound card) Open() fails and the
// engine keeps its null back end.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"

#include <AL/alc.h>

namespace Engine {

class OpenAlAudio : public AudioBackend {
  public:
    // A ready back end, or nullptr with the reason when no device opens.
    static std::unique_ptr<OpenAlAudio> Open(std::string& whyNot);
    ~OpenAlAudio() override;

    void OnPlay(AudioSource& source) override;
    void OnStop(AudioSource& source) override;
    void Sync(AudioSource& source) override;
    void OnDestroy(AudioSource& source) override;
    void SetMuted(bool muted) override;
    bool Muted() const { return muted; }

    const std::string& DeviceName() const { return deviceName; }
    int LiveSources() const { return static_cast<int>(sourceCount - freeSources.size()); }

  private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context);
    unsigned bufferFor(const AudioClip& clip);
    unsigned acquireSource();

    ALCdevice* device;
    ALCcontext* context;
    std::string deviceName;
    bool muted = false;
    // Buffer per clip file; 0 remembers a clip that cannot be played.
    std::unordered_map<std::string, unsigned> buffers;
    std::vector<unsigned> freeSources;
    size_t sourceCount = 0;
};

}  // namespace Engine
