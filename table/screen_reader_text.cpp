#include "table/screen_reader_text.h"

#include "platform/system/screen_reader.h"
#include "table/game.h"
#include "table/table_description.h"

void ScreenReaderText::Start() {
    token_ = Game::OnStateEvent.subscribe(
        [this](Game& game, std::string_view event, int winner) { follow(game, event, winner); });
}

void ScreenReaderText::OnDestroy() {
    Game::OnStateEvent.unsubscribe(token_);
    platform::tellScreenReader("");
}

void ScreenReaderText::follow(Game& game, std::string_view event, int winner) {
    // A computer's single cards would crowd the reader; the turn passed tells where they went.
    if (event == "computer" || event == "stalled") return;
    platform::tellScreenReader(tableDescription(game.table(), game.seatNames(), winner));
}
