#pragma once
#include <string>
#include <string_view>
#include <vector>

// The text of the missed-move message for the seats it names (seat numbers, in the order given),
// with the seats' names indexed by seat number: one centre pile alone is named plainly, every
// other list in red after "игроку" or "игрокам".
std::string missedMoveText(const std::vector<int>& seats, const std::vector<std::string>& names);
// The text without its first n characters (UTF-8 code points, not bytes).
std::string dropCharacters(std::string_view utf8, int n);
