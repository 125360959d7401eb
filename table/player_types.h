/*
 * Names the kinds of player and the name plate's highlights.
 */
#pragma once

enum class PlayerTypes { COMPUTER = 0, HUMAN = 1 };
enum class MarkTypes { None = 0, Selected = 1, Active = 2 };
