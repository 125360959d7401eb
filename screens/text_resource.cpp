/*
 * Loads a text while configuring, throws if it is missing, and hands it to the Text beside it on
 * Awake().
 */
#include "screens/text_resource.h"

#include "platform/resources.h"
#include "platform/ui.h"

void TextResource::configure(const platform::Props& p) {
    path = p.str("path");
    auto text = platform::Resources::loadText(path);
    if (!text) throw platform::MissingResource(path);
    // Newlines and spaces at the end are then cut, so "abc \n" is kept as "abc".
    text_ = std::move(*text);
    while (!text_.empty() && (text_.back() == '\n' || text_.back() == ' ')) text_.pop_back();
}

void TextResource::Awake() {
    gameObject()->GetComponent<platform::Text>()->text = text_;
}
