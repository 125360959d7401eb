/*
 * Switches a pile's badge only when its visibility changes, and writes the label only for a count
 * above zero.
 */
#include "table/pile_count.h"

#include <string>

#include "platform/engine/ui.h"

void showPileCount(platform::GameObject* pile, int cards) {
    platform::GameObject* badge = pile ? pile->Find("count") : nullptr;
    if (!badge) return;
    if (badge->activeSelf() != (cards > 0)) badge->SetActive(cards > 0);
    if (cards > 0) badge->Find("label")->GetComponent<platform::Text>()->text = std::to_string(cards);
}
