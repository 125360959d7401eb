/*
 * Turns unusable stored numbers into defaults: 0 becomes 52 cards or 4 players.
 */
#include "table/stored_choices.h"

int readDeckSize(int stored) {
    return stored == 36 || stored == 52 ? stored : 52;
}

int readPlayersNum(int stored) {
    return stored >= 2 && stored <= 4 ? stored : 4;
}
