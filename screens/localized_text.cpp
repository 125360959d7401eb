/*
 * Copies the text stored under a key into the Text on the same object, once when configured and
 * again on each refresh. refreshAll() walks the world's objects and repeats this for each
 * LocalizedText found.
 */
#include "screens/localized_text.h"

#include <stdexcept>

#include "config/texts.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

void LocalizedText::configure(const platform::Props& p) {
    key = p.str("key");
    // Checked here because refresh() uses the Text without a test.
    if (!gameObject()->GetComponent<platform::Text>())
        throw std::runtime_error("LocalizedText " + key + " needs a Text before it on " + gameObject()->name);
    refresh();
}

void LocalizedText::refresh() {
    gameObject()->GetComponent<platform::Text>()->text = Texts::get(key);
}

void LocalizedText::refreshAll() {
    platform::Engine::current().world.forEach(
        [](platform::GameObject* o) {
            for (auto& c : o->components())
                if (auto* text = dynamic_cast<LocalizedText*>(c.get())) text->refresh();
        },
        true);
}
