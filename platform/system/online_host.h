#pragma once
#include <string>

namespace platform {

// What the host tells the game about the online tables. The page names the server it was put up
// with (its "lomirka-server-url" meta tag, else its own host at /ws), its own address (of which a
// table's link is made) and the table code its address asks for ("?room=CODE"); the desktop names
// none of them, and the game uses its settings' server.
class OnlineHost {
public:
    static void set(std::string serverUrl, std::string pageAddress, std::string roomCode);
    // Empty: the host names none.
    static const std::string& serverUrl();
    static const std::string& pageAddress();
    // The table code the host was opened for, once: empty after the first call.
    static std::string takeRoomCode();
};

}  // namespace platform
