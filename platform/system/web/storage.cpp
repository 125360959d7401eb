#include "platform/system/storage.h"

#include <emscripten.h>

namespace platform {

// One copy at a time; a write during a copy is taken by one more copy after it.
// clang-format off
EM_JS(void, lomirka_sync_storage, (), {
    const sync = () => {
        Module.lomirkaSyncing = true;
        FS.syncfs(false, (error) => {
            if (error) console.warn("settings could not be stored: " + error);
            Module.lomirkaSyncing = false;
            if (Module.lomirkaSyncAgain) {
                Module.lomirkaSyncAgain = false;
                sync();
            } else if (Module.onStorageSynced) {
                Module.onStorageSynced();
            }
        });
    };
    if (Module.lomirkaSyncing) Module.lomirkaSyncAgain = true;
    else sync();
});
// clang-format on

void flushStorage() {
    lomirka_sync_storage();
}

}  // namespace platform
