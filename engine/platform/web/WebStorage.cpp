/*
 * Mounts Emscripten's IDBFS on the data folder and copies between it and IndexedDB: syncfs with
 * true reads in, with false writes out. Both run asynchronously, so Mount parks its callback in a
 * static slot, and the page's script calls catroad_storage_loaded to take it out and run it.
 * Module.catroadStorage carries the error and the write progress from one call to the next.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "engine/core/Log.h"

// Module.catroadStorage tells the page (and the browser test) how far the writes are:
// `requested` counts Flush calls, `written` the last request that reached IndexedDB.
// clang-format off
EM_JS(void, catroad_storage_mount, (const char* dirName), {
    const dir = UTF8ToString(dirName);
    const state = {requested: 0, written: 0, busy: false, again: false, error: null};
    Module["catroadStorage"] = state;
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        state.error = String(e);
        console.warn("catroad: storage: " + e);
        // Reported through a timer, so that the callback runs after Mount has returned on this
        // path too.
        setTimeout(
            function() { _catroad_storage_loaded(0); }, 0);
        return;
    }
    FS.syncfs(
        true, function(err) {
            if (err) {
                state.error = String(err);
                console.warn("catroad: storage: " + err);
            }
            _catroad_storage_loaded(err ? 0 : 1);
        });
});

// A failed mount leaves state.error set and turns later flushes into no-ops; a failed write does
// not, so the next flush tries again.
EM_JS(void, catroad_storage_flush, (), {
    const state = Module["catroadStorage"];
    if (!state || state.error) return;
    state.requested++;
    if (state.busy) {
        // Three flushes during write 1 raise requested to 4 but start one more write, which covers
        // them all.
        state.again = true;
        return;
    }
    const write = function() {
        state.busy = true;
        state.again = false;
        // Taken before the sync starts, because requested can rise while it runs.
        const upTo = state.requested;
        FS.syncfs(
            false, function(err) {
                state.busy = false;
                if (err)
                    console.error("catroad: storage: " + err);
                else
                    state.written = upTo;
                if (state.again) write();
            });
    };
    write();
});
// clang-format on

namespace Engine {
namespace {

std::function<void(bool)>& readyCallback() {
    static std::function<void(bool)> ready;
    return ready;
}

}  // namespace

void WebStorage::Mount(const std::string& dir, std::function<void(bool ok)> ready) {
    // Stored before the script starts, since catroad_storage_loaded looks for it here.
    readyCallback() = std::move(ready);
    catroad_storage_mount(dir.c_str());
}

void WebStorage::Flush() {
    catroad_storage_flush();
}

}  // namespace Engine

extern "C" EMSCRIPTEN_KEEPALIVE void catroad_storage_loaded(int ok) {
    if (!ok)
        Engine::Log::Warning(
            "storage: the browser's storage cannot be read; progress lasts only as long as the "
            "page");
    // Moved to a local, so the slot can be set again while the callback runs.
    auto ready = std::move(Engine::readyCallback());
    if (ready) ready(ok != 0);
}
