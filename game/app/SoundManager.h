#pragma once
// Plays short effects and voices by name and runs named music loops with fades. Each name
// has at most one audio source at a time, all on this object. A silent source goes back to a
// pool and map nodes are recycled, so once every name has been heard nothing is allocated.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class AudioSource;
struct AudioClip;
}  // namespace Engine

class SoundManager : public Engine::Component {
  public:
    static constexpr std::string_view SE_FOLDER = "Sound/SE/";
    static constexpr std::string_view VOICE_FOLDER = "Sound/Voice/";
    static constexpr std::string_view BGM_FOLDER = "Sound/BGM/";

    class MusicListClass {
      public:
        Engine::AudioSource* BGMsource = nullptr;  // looping
        float volume = 0;                          // fade-in target
        float time = 0;                            // seconds for a fade over the whole range 0..1
        bool isFadeIn = false;

      private:
        friend class SoundManager;
        enum class Fade : uint8_t { None, In, Out };
        Fade fade = Fade::None;
        int64_t steppedFrame = -1;
    };
    class SEListClass {
      public:
        Engine::AudioSource* BGMsource = nullptr;  // one-shot
    };
    class VoiceListClass {
      public:
        Engine::AudioSource* BGMsource = nullptr;  // one-shot
    };

    // The scene's sound manager, found on first use and remembered by the runtime; nullptr
    // (and an error line) when the scene has none.
    static SoundManager* Instance();

    void PlaySE(std::string_view name, float setVolume);
    void PlayVoice(std::string_view name, float volume);
    void FadeInBGM(std::string_view name, float time, float volum);
    void PreLoadBGM(std::string_view name);
    // The loop fades at the rate it was faded in with; `time` does not change it.
    void FadeOutBGM(std::string_view name, float time);
    void FadeOutAllBGM(float time);
    void SetBGMVolume(float volume);
    int BGMCount() const { return static_cast<int>(musicList.size()); }

    // Inspection for tests and tools.
    const MusicListClass* FindMusic(std::string_view name) const;
    const SEListClass* FindSE(std::string_view name) const;
    const VoiceListClass* FindVoice(std::string_view name) const;
    int SECount() const { return static_cast<int>(SEList.size()); }
    int VoiceCount() const { return static_cast<int>(VoiceList.size()); }
    // Sources ever made on this object, in use or pooled.
    int SourceCount() const { return sourceCount; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    using MusicMap = std::map<std::string, MusicListClass, std::less<>>;
    using SEMap = std::map<std::string, SEListClass, std::less<>>;
    using VoiceMap = std::map<std::string, VoiceListClass, std::less<>>;

    template <class Map>
    struct NamedList {
        Map& entries;
        std::vector<typename Map::iterator>& removeList;
        std::vector<typename Map::node_type>& freeNodes;
    };

    template <class Map>
    typename Map::iterator addEntry(Map& map, std::vector<typename Map::node_type>& freeNodes,
                                    std::string_view name);
    template <class Map>
    void playOneShot(NamedList<Map> list, std::string_view folder, std::string_view name,
                     float volume);
    template <class Map>
    void sweep(NamedList<Map> list);

    // Runs a fade's first step at once; later steps come once per frame. Returns the entry
    // after `it`, since a finished fade-out removes `it`.
    MusicMap::iterator startFade(MusicMap::iterator it, MusicListClass::Fade fade);
    MusicMap::iterator stepFade(MusicMap::iterator it, float dt);
    MusicMap::iterator removeMusic(MusicMap::iterator it);

    Engine::AudioSource& acquireSource(bool loop);
    void releaseSource(Engine::AudioSource& source);
    std::shared_ptr<Engine::AudioClip> loadClip(std::string_view folder, std::string_view name);

    MusicMap musicList;
    SEMap SEList;
    VoiceMap VoiceList;
    std::vector<SEMap::iterator> RemoveSEList;
    std::vector<VoiceMap::iterator> RemoveVoiceList;

    std::vector<MusicMap::node_type> freeMusicNodes;
    std::vector<SEMap::node_type> freeSENodes;
    std::vector<VoiceMap::node_type> freeVoiceNodes;
    std::vector<Engine::AudioSource*> freeSources;
    int sourceCount = 0;
    std::string pathBuffer;
};
