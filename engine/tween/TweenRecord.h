#pragma once
// Internal to engine/tween: the pooled record behind a TweenHandle and the hooks the
// factories and routines use. Not for game code.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

class GameObject;

namespace TweenInternal {

// Time comparisons allow this much slack so that a step lands on the frame whose summed
// frame times reach it (9 frames of 1/45 s reach 0.2 s).
constexpr double TIME_EPSILON = 1e-5;

enum class State : uint8_t { Free, Live, Dead };
enum class EntryState : uint8_t { NotStarted, Running, Done };

struct Record;

// One step of a sequence: a nested tween or sequence (child != NO_CHILD) or a callback.
struct Entry {
    double at = 0;
    uint32_t child = 0;
    uint32_t childGeneration = 0;
    double span = 0;  // the child's delay plus all its loops
    std::function<void()> callback;
    EntryState state = EntryState::NotStarted;
    bool fired = false;  // callbacks: the head is past it
};

struct Record {
    uint32_t generation = 1;
    State state = State::Free;
    bool isSequence = false;
    bool paused = false;
    bool ignoreTimeScale = false;
    bool started = false;
    bool nested = false;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    double duration = 0;
    double delay = 0;
    double pos = 0;  // delay included, 0 .. delay + duration * loops
    uint64_t createdSerial = 0;
    int64_t createdFrame = 0;
    const void* target = nullptr;
    const GameObject* owner = nullptr;  // whose freeing kills this tween
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // Value tweens: capture start values once, then apply the eased progress.
    std::function<void(Record&)> startup;
    std::function<void(Record&, float)> apply;
    Vector3 from{}, to{};
    Quaternion qFrom{}, qTo{};
    float param0 = 0, param1 = 0;
    int count = 0;
    std::vector<Vector3> points;

    // Sequences.
    std::vector<Entry> entries;
    double lastAppendAt = 0;
    int seqLoop = 0;
    double seqTime = 0;  // head inside the current loop
};

// A fresh live record; may allocate (pool growth), never during a frame step unless
// a callback creates tweens.
TweenHandle CreateRecord(bool isSequence);
Record* Resolve(TweenHandle h);  // live or dead-but-not-released; nullptr when stale
Record& At(uint32_t index);
uint32_t IndexOf(TweenHandle h);
uint32_t GenerationOf(TweenHandle h);

void StepRoutines(float scaledDt, float unscaledDt, int64_t skipFrame);

}  // namespace TweenInternal
}  // namespace Engine
