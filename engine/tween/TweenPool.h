#pragma once
// Internal to engine/tween: the pools behind tween and routine handles, owned by the Runtime.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenRecord.h"

namespace Engine {

struct PoolSlot {
    uint32_t index;
    uint32_t generation;
};

struct TweenPool {
    static constexpr size_t INITIAL_RECORDS = 256;
    // Records sit behind pointers so that a callback creating tweens (and growing the
    // pool) never moves a record that is being stepped.
    std::vector<std::unique_ptr<TweenInternal::Record>> records;
    std::vector<uint32_t> freeList;
    std::vector<PoolSlot> active;  // top-level and nested, in creation order
    std::vector<uint32_t> pendingRelease;
    int busy = 0;      // > 0 while user callbacks may run: releases wait
    int suppress = 0;  // > 0 while completing: inner callbacks stay silent
    bool updating = false;
    uint64_t serial = 1;  // bumped per update; records made during it wait a step

    TweenPool() {
        records.reserve(INITIAL_RECORDS);
        freeList.reserve(INITIAL_RECORDS);
        active.reserve(INITIAL_RECORDS * 2);
        pendingRelease.reserve(INITIAL_RECORDS);
    }
};

enum class RoutineState : uint8_t { Free, Live, Dead };

struct RoutineRecord {
    uint32_t generation = 1;
    RoutineState state = RoutineState::Free;
    bool ignoreTimeScale = false;
    const void* owner = nullptr;
    uint64_t createdSerial = 0;
    int64_t createdFrame = 0;
    std::function<bool(float)> step;
};

struct RoutinePool {
    std::vector<std::unique_ptr<RoutineRecord>> records;  // stable while steps start routines
    std::vector<uint32_t> freeList;
    std::vector<PoolSlot> active;
    std::vector<uint32_t> pendingRelease;
    int busy = 0;
    bool updating = false;
    uint64_t serial = 1;

    RoutinePool() {
        records.reserve(64);
        freeList.reserve(64);
        active.reserve(128);
        pendingRelease.reserve(64);
    }
};

}  // namespace Engine
