/*
 * Feeds the mixer's output to SDL's audio device. Open requests the mixer's own rate and channel
 * count, and SDL then calls pull for each buffer, which the mixer fills in place. The mixer must
 * outlive this object, since SDL holds a plain pointer to it until the destructor closes the
 * device.
 */
#include "engine/platform/sdl/SdlSoundOutput.h"

#include <SDL.h>

#include "engine/platform/windowed/Mixer.h"

namespace Engine {
namespace {
void pull(void* mixer, Uint8* out, int bytes) {
    auto* m = static_cast<Mixer*>(mixer);
    // A frame is one sample for each channel: in stereo that is 4 bytes, so 4096 bytes ask for
    // 1024 frames.
    const auto frameBytes = static_cast<size_t>(m->Channels()) * sizeof(int16_t);
    m->Mix(reinterpret_cast<int16_t*>(out), static_cast<size_t>(bytes) / frameBytes);
}
}  // namespace

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::Open(Mixer& mixer, std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(mixer.Channels());
    want.samples = BUFFER_FRAMES;
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to the card, so the mixer's format holds.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (dev == 0) {
        whyNot = std::string("no sound device could be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlSoundOutput> o(
        new SdlSoundOutput(dev, std::string("SDL ") + (driver ? driver : "audio")));
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(dev, 0);
    return o;
}

SdlSoundOutput::SdlSoundOutput(unsigned d, std::string n) : device(d), name(std::move(n)) {}

SdlSoundOutput::~SdlSoundOutput() {
    SDL_CloseAudioDevice(device);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Engine
