#pragma once
#include <string>

#include "platform/object.h"

// Gives the Text of its object the whole of a packaged text resource ("texts/rules"), read while
// the scene is built so that a missing one fails the load like a missing picture.
class TextResource : public platform::Component {
public:
    std::string path;

    void configure(const platform::Props& p) override;
    void Awake() override;

private:
    std::string text_;
};
