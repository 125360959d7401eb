#pragma once
#include "platform/engine/object.h"

// A pile's small counter (an object "count" with a text "label"): the number of its cards, hidden
// while it has none. Nothing happens for a pile without a counter.
void showPileCount(platform::GameObject* pile, int cards);
