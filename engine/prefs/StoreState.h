#pragma once
// Internal to the engine: the game's store and what runs after each save, owned by the Runtime.
#include "engine/prefs/PersistentStore.h"

namespace Engine {

struct StoreState {
    PersistentStore store;
    PersistentStore::AfterSaveHook afterSave;
};

}  // namespace Engine
