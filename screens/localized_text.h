#pragma once
#include <string>

#include "platform/engine/object.h"

// Gives the Text of its object the text under `key` in the chosen language: as the object is
// built, so that the other components find it there, and again whenever the language changes.
class LocalizedText : public platform::Component {
public:
    std::string key;

    void configure(const platform::Props& p) override;
    void refresh();
    // Every LocalizedText of the current world, inactive ones included, after a change of language.
    static void refreshAll();
};
