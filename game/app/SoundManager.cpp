/*
 * Turns requests by name into playing audio sources and takes each source back once it is done.
 * Effects and voices share one template path: a request finds or builds an entry and starts its
 * source, and a later Update sweeps out what has stopped. Music entries stay until a fade-out
 * reaches zero; a fade call sets the direction and takes the first step, and Update takes the
 * following ones. Both kinds draw on the same source pool, so an entry and its source have to be
 * given up together.
 */
#include "game/app/SoundManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace {
// Room for the names a stage uses at once, so steady play never grows these lists.
constexpr size_t RESERVED_NAMES = 16;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The runtime's record of the manager found.
struct FoundManager {
    SoundManager* instance = nullptr;
};
}  // namespace

// The record is returned as it stands, with no check that the manager is still alive, so OnDestroy
// has to clear it. A failed search is not remembered: the next call walks the scene and logs
// again.
SoundManager* SoundManager::Instance() {
    SoundManager*& instance = Engine::Runtime::Current().Get<FoundManager>().instance;
    if (instance) return instance;
    if (Engine::Scene* scene = Engine::SceneManager::ActiveScene()) {
        scene->Walk([&instance](Engine::GameObject& o) {
            if (instance || o.IsDestroyed() || !o.ActiveInHierarchy()) return;
            instance = o.GetComponent<SoundManager>();
        });
    }
    if (!instance) Engine::Log::Error("SoundManager Instance Error");
    return instance;
}

void SoundManager::Awake() {
    RemoveSEList.reserve(RESERVED_NAMES);
    RemoveVoiceList.reserve(RESERVED_NAMES);
    freeMusicNodes.reserve(RESERVED_NAMES);
    freeSENodes.reserve(RESERVED_NAMES);
    freeVoiceNodes.reserve(RESERVED_NAMES);
    freeSources.reserve(RESERVED_NAMES);
    pathBuffer.reserve(64);
}

void SoundManager::OnDestroy() {
    // The runtime may be tearing down its objects; its record may be gone already.
    FoundManager* found = Engine::Runtime::Current().Find<FoundManager>();
    // Another manager being destroyed must not wipe the record of the one in use.
    if (found && found->instance == this) found->instance = nullptr;
}

// ---- effects and voices ----

void SoundManager::PlaySE(std::string_view name, float setVolume) {
    playOneShot<SEMap>({SEList, RemoveSEList, freeSENodes}, SE_FOLDER, name, setVolume);
}

void SoundManager::PlayVoice(std::string_view name, float volume) {
    playOneShot<VoiceMap>({VoiceList, RemoveVoiceList, freeVoiceNodes}, VOICE_FOLDER, name, volume);
}

template <class Map>
void SoundManager::playOneShot(NamedList<Map> list, std::string_view folder, std::string_view name,
                               float volume) {
    auto it = list.entries.find(name);
    if (it == list.entries.end()) {
        it = addEntry(list.entries, list.freeNodes, name);
        Engine::AudioSource& source = acquireSource(false);
        source.clip = loadClip(folder, name);
        source.volume = clamp01(volume);
        it->second.BGMsource = &source;
    }
    // A name still sounding restarts on its one source, at the volume it was made with.
    Engine::AudioSource& source = *it->second.BGMsource;
    // Without a clip the entry stays unstarted, and the next sweep that finds its source not
    // playing takes it back.
    if (source.clip) source.Play();
}

void SoundManager::Update() {
    sweep<SEMap>({SEList, RemoveSEList, freeSENodes});
    sweep<VoiceMap>({VoiceList, RemoveVoiceList, freeVoiceNodes});

    float dt = Engine::Time::DeltaTime();
    int64_t frame = Engine::Time::FrameCount();
    for (auto it = musicList.begin(); it != musicList.end();) {
        MusicListClass& m = it->second;
        // A fade started this frame has had its step already.
        if (m.fade == MusicListClass::Fade::None || m.steppedFrame == frame) {
            ++it;
            continue;
        }
        m.steppedFrame = frame;
        // stepFade may take the entry out of the map, so the loop goes on from the iterator it
        // returns.
        it = stepFade(it, dt);
    }
}

// Works in two passes because extracting a node inside the first loop would leave its iterator
// unfit for ++. Extracting one node keeps the iterators to the others valid, so the collected list
// can be worked off in order.
template <class Map>
void SoundManager::sweep(NamedList<Map> list) {
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (it->second.BGMsource->IsPlaying()) continue;
        releaseSource(*it->second.BGMsource);
        list.removeList.push_back(it);
    }
    for (auto it : list.removeList) list.freeNodes.push_back(list.entries.extract(it));
    list.removeList.clear();
}

// ---- music ----

void SoundManager::FadeInBGM(std::string_view name, float time, float volum) {
    auto it = musicList.find(name);
    if (it == musicList.end()) {
        it = addEntry(musicList, freeMusicNodes, name);
        MusicListClass& m = it->second;
        Engine::AudioSource& source = acquireSource(true);
        source.clip = loadClip(BGM_FOLDER, name);
        source.volume = 0;
        m.BGMsource = &source;
        m.time = time;
        m.volume = volum;
        m.isFadeIn = true;
        if (source.clip) source.Play();
    } else {
        MusicListClass& m = it->second;
        // Already fading in or at its target: the call changes nothing, not even the time or the
        // volume.
        if (m.isFadeIn) return;
        m.isFadeIn = true;
        if (!m.BGMsource->IsPlaying()) {
            // Prepared but never started: take this call's fade.
            m.time = time;
            m.volume = volum;
            if (m.BGMsource->clip) m.BGMsource->Play();
        }
        // Otherwise a fade-out is under way: turn it round at its own rate and target.
    }
    startFade(it, MusicListClass::Fade::In);
}

// Leaves a stopped entry with its clip requested, so a later FadeInBGM only sets the fade and
// starts it. A loop already running under this name is cut off and reset. With isFadeIn false and
// no fade, both fade-out calls pass the entry by.
void SoundManager::PreLoadBGM(std::string_view name) {
    auto it = musicList.find(name);
    if (it == musicList.end()) {
        it = addEntry(musicList, freeMusicNodes, name);
        it->second.BGMsource = &acquireSource(true);
    }
    MusicListClass& m = it->second;
    Engine::AudioSource& source = *m.BGMsource;
    source.Stop();
    source.clip = loadClip(BGM_FOLDER, name);
    source.volume = 0;
    m.time = 0;
    m.volume = 0;
    m.isFadeIn = false;
    m.fade = MusicListClass::Fade::None;
}

void SoundManager::FadeOutBGM(std::string_view name, float /*time*/) {
    auto it = musicList.find(name);
    // Unknown, merely preloaded and already outgoing loops are left alone, so a second call does
    // not take an extra fade step.
    if (it == musicList.end() || !it->second.isFadeIn) return;
    it->second.isFadeIn = false;
    startFade(it, MusicListClass::Fade::Out);
}

void SoundManager::FadeOutAllBGM(float time) {
    for (auto it = musicList.begin(); it != musicList.end();) {
        MusicListClass& m = it->second;
        // Loops already on their way out take the new time too, so that "all music off"
        // really is silent after `time`.
        if (!m.isFadeIn && m.fade != MusicListClass::Fade::Out) {
            ++it;
            continue;
        }
        // The rate is for the whole range, so a loop at 0.4 with a time of 2 is silent after about
        // 0.8 seconds.
        m.time = time;
        m.isFadeIn = false;
        it = startFade(it, MusicListClass::Fade::Out);
    }
}

// Sets the sources directly and leaves each stored target alone: a running fade goes on from the
// new level, and a fade-in still ends at its own target.
void SoundManager::SetBGMVolume(float volume) {
    for (auto& [name, m] : musicList) m.BGMsource->volume = clamp01(volume);
}

SoundManager::MusicMap::iterator SoundManager::startFade(MusicMap::iterator it,
                                                         MusicListClass::Fade fade) {
    // One fade per loop: a new one takes over from the running one.
    it->second.fade = fade;
    // Marks this frame as done, so that an Update later in the same frame does not step the fade
    // twice.
    it->second.steppedFrame = Engine::Time::FrameCount();
    return stepFade(it, Engine::Time::DeltaTime());
}

SoundManager::MusicMap::iterator SoundManager::stepFade(MusicMap::iterator it, float dt) {
    MusicListClass& m = it->second;
    Engine::AudioSource& source = *m.BGMsource;
    // A fade over the whole range takes `time` seconds; a time of 0 finishes at once.
    float step = m.time > 0 ? dt / m.time : 1.0f;
    // With a time of 2 and frames of 0.5 seconds the step is 0.25, so a fade-in to 0.5 goes 0,
    // 0.25, 0.5 and ends on its second step.
    switch (m.fade) {
        case MusicListClass::Fade::In: {
            float target = clamp01(m.volume);
            if (target > source.volume) source.volume = std::min(target, source.volume + step);
            if (source.volume >= target) {
                source.volume = target;
                m.fade = MusicListClass::Fade::None;
            }
            break;
        }
        case MusicListClass::Fade::Out:
            if (source.volume > 0) source.volume = std::max(0.0f, source.volume - step);
            if (source.volume <= 0) return removeMusic(it);
            break;
        case MusicListClass::Fade::None:
            break;
    }
    return std::next(it);
}

SoundManager::MusicMap::iterator SoundManager::removeMusic(MusicMap::iterator it) {
    releaseSource(*it->second.BGMsource);
    // The successor has to be taken first; once extracted, the iterator no longer leads into the
    // map.
    auto next = std::next(it);
    freeMusicNodes.push_back(musicList.extract(it));
    return next;
}

const SoundManager::MusicListClass* SoundManager::FindMusic(std::string_view name) const {
    auto it = musicList.find(name);
    return it == musicList.end() ? nullptr : &it->second;
}
const SoundManager::SEListClass* SoundManager::FindSE(std::string_view name) const {
    auto it = SEList.find(name);
    return it == SEList.end() ? nullptr : &it->second;
}
const SoundManager::VoiceListClass* SoundManager::FindVoice(std::string_view name) const {
    auto it = VoiceList.find(name);
    return it == VoiceList.end() ? nullptr : &it->second;
}

// ---- entries and sources ----

template <class Map>
typename Map::iterator SoundManager::addEntry(Map& map,
                                              std::vector<typename Map::node_type>& freeNodes,
                                              std::string_view name) {
    // Callers look the name up first, because inserting a recycled node under a name already
    // present would not replace that entry.
    if (freeNodes.empty()) return map.emplace(std::string(name), typename Map::mapped_type{}).first;
    // Reuse a node (and its name's storage) from an entry that fell silent.
    typename Map::node_type node = std::move(freeNodes.back());
    freeNodes.pop_back();
    node.key().assign(name.data(), name.size());
    // Wipes the former source pointer and fade state; the caller fills in a new source.
    node.mapped() = typename Map::mapped_type{};
    return map.insert(std::move(node)).position;
}

// A pooled source keeps the settings of its last use, so loop, pitch and volume are set anew on
// either path. The clip is left to the caller.
Engine::AudioSource& SoundManager::acquireSource(bool loop) {
    Engine::AudioSource* source;
    if (!freeSources.empty()) {
        source = freeSources.back();
        freeSources.pop_back();
        source->SetEnabled(true);
    } else {
        source = &GetGameObject().AddComponent<Engine::AudioSource>();
        ++sourceCount;
    }
    source->loop = loop;
    source->pitch = 1.0f;
    source->volume = 1.0f;
    return *source;
}

// The entry must be dropped along with this call, since the source may next be handed to another
// name. Resetting the clip gives up the source's share in it while it waits in the pool.
void SoundManager::releaseSource(Engine::AudioSource& source) {
    source.Stop();
    source.clip.reset();
    source.SetEnabled(false);
    freeSources.push_back(&source);
}

std::shared_ptr<Engine::AudioClip> SoundManager::loadClip(std::string_view folder,
                                                          std::string_view name) {
    pathBuffer.assign(folder.data(), folder.size());
    pathBuffer.append(name.data(), name.size());
    return Engine::AudioClip::Load(pathBuffer);
}
