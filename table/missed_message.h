#pragma once
#include <string>
#include <string_view>
#include <vector>

// The text of the missed-move message for the seats it names (seat numbers, in the order given),
// with the seats' names indexed by seat number, in the language of the text tables: one centre pile
// alone is named plainly, every other list in red after "игроку" or "игрокам". With `by`, a
// computer seat's miss: its name comes first, on a line of its own.
std::string missedMoveText(const std::vector<int>& seats, const std::vector<std::string>& names, int by = -1);
// The message's second line, what the miss cost: every other player handed a card, `cards` in all
// (to the person, or to a computer seat).
std::string penaltyLine(int cards, bool computer = false);
// "1 карта", "3 карты", "5 карт"; "1 card", "3 cards": a count of cards in the language chosen.
std::string cardCount(int n);
// The text without its first n characters (UTF-8 code points, not bytes).
std::string dropCharacters(std::string_view utf8, int n);
// How long a message stays fully shown: long enough to read it (its markup aside), at least the
// 2.5 s it always had.
float readingSeconds(std::string_view text);
