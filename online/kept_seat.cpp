/*
 * Keeps a single seat as a small JSON file, so saving another seat displaces the one before it.
 * Lookup and removal read the file afresh and act only if the address and the code both match; no
 * copy is held in memory between calls.
 */
#include "online/kept_seat.h"

#include <cstdio>
#include <filesystem>

#include "platform/system/atomic_file.h"
#include "platform/system/json.h"
#include "platform/system/storage.h"
#include "platform/system/user_folders.h"

namespace online {

std::string KeptSeat::path() {
    return platform::stateFolder() + "/online-seat.json";
}

KeptSeat KeptSeat::load() {
    KeptSeat seat;
    platform::SmallFile file = platform::readSmallFile(path(), 4096);
    if (file.status != platform::SmallFile::Read) return seat;
    platform::JsonNode root = platform::JsonParse::of(file.text).root;
    seat.url = root.member("url").getString();
    seat.code = root.member("code").getString();
    seat.token = root.member("token").getString();
    return seat;
}

std::string KeptSeat::tokenFor(const std::string& url, const std::string& code) {
    KeptSeat kept = load();
    // Both are compared as exact text, so the same server spelled differently finds no token.
    return kept.url == url && kept.code == code ? kept.token : "";
}

void KeptSeat::forget(const std::string& url, const std::string& code) {
    // The file may by now hold another table's seat, which must survive this call.
    if (tokenFor(url, code).empty()) return;
    std::error_code ec;
    std::filesystem::remove(path(), ec);
    platform::flushStorage();
}

bool KeptSeat::save() const {
    platform::JsonWriter w;
    w.beginObject().key("url").value(url).key("code").value(code).key("token").value(token).endObject();
    std::string error;
    std::error_code ec;
    // An error here is not looked at; the result rests on replaceFile alone.
    std::filesystem::create_directories(platform::stateFolder(), ec);
    if (platform::replaceFile(path(), w.text(), false, error)) {
        // A page keeps it in the browser's storage at once, so that a page closed now gets the seat back.
        platform::flushStorage();
        return true;
    }
    std::fprintf(stderr, "lomirka: cannot keep the seat: %s\n", error.c_str());
    return false;
}

}  // namespace online
