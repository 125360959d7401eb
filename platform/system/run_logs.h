#pragma once
#include <string>

namespace platform {

// Makes room for a new run's log in `folder`: "lomirka.log" becomes "lomirka.1.log", that one
// "lomirka.2.log" and so on, so that the last `keep` runs are kept. Returns the path of the new log.
std::string makeRoomForRunLog(const std::string& folder, int keep);

}  // namespace platform
