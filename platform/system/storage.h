#pragma once

namespace platform {

// Makes the files just written in the player's folders last. A desktop's files do once written;
// a page copies them to the browser's persistent storage (IndexedDB), at once, in the background.
void flushStorage();

}  // namespace platform
