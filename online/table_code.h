#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Table codes are typed by people: no 0/O, 1/I/L look-alikes. Nine symbols of 31 give 44 bits.
inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
inline constexpr int kCodeLength = 9;

// The code as typed (any case, with spaces or dashes between its symbols) in its one written form;
// none when it holds anything else or has another length.
std::optional<std::string> normalizeCode(std::string_view typed);
// The code as the table shows it to be read out and typed: in groups of three ("ABC DEF GHJ").
std::string spacedCode(std::string_view code);
// The link that opens a table in the page: the page's address without its query and fragment, and
// the code as "?room=CODE".
std::string tableLink(std::string_view pageAddress, std::string_view code);

}  // namespace online
