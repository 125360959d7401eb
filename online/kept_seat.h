#pragma once
#include <string>

namespace online {

// The seat this user holds at an online table, kept in the state folder so that the person gets
// it back by coming back (with --join of the same table on the same server, or the same table
// opened again).
struct KeptSeat {
    std::string url, code, token;

    static std::string path();
    // None (all empty) when nothing readable is kept.
    static KeptSeat load();
    // The token kept for that table on that server; empty: none.
    static std::string tokenFor(const std::string& url, const std::string& code);
    // Written atomically; false, with a line on standard error, when it cannot be.
    bool save() const;
    // The seat at that table on that server is kept no longer (one left for good).
    static void forget(const std::string& url, const std::string& code);
};

}  // namespace online
