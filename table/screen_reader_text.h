#pragma once
#include <string_view>

#include "platform/engine/object.h"
#include "platform/system/event.h"

class Game;

// Keeps the screen reader's text of the table (tableDescription) up to date while the table scene
// is on: after the deal, each turn passed, the person's moves, a turn-over and the game's end; the
// text goes when the table does.
class ScreenReaderText : public platform::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void follow(Game& game, std::string_view event, int winner);
    platform::Event<Game&, std::string_view, int>::Token token_ = 0;
};
