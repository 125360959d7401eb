#pragma once

// Stored menu choices as the table reads them: anything but 36 or 52 cards reads as 52, anything
// but 2 to 4 players as 4.
int readDeckSize(int stored);
int readPlayersNum(int stored);
