#pragma once
#include <memory>
#include <optional>
#include <string>

#include "online/online_seat.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

class Game;

// The table on the screen playing at an online table: it keeps the person's seat there (the
// server's updates in, the person's requests out), hands the table to `Game` as the server has it
// (the person's own seat at the bottom) and runs its turn loop from the server's updates. Over
// the table it shows what the game against computers has no need of: the table's code and the
// lobby (the host's «Начать»), each seat's connection, the running time of the awaited turn, and
// the lost connection while it is found again, and a way to leave the table for good. All of it
// runs on the main thread, on the UI clock.
class OnlineTable : public platform::Component {
public:
    // The online table the next table scene opens; none: a game against computers.
    static void ask(online::OnlineSeat::Ask ask);
    static bool asked();
    // The table attaches the one asked for, once; false when none was.
    static bool attachIfAsked(Game& game);
    // An online table is on the screen: the run follows the wall clock, as the network does.
    static bool live() { return liveCount_ > 0; }
    // The type of the lines over the table.
    static constexpr int kLinesFont = 40;

    void Update() override;
    void OnDestroy() override;
    static platform::ClickHandlers<OnlineTable> clickHandlers();
    void onOnlineStart();
    // Leaving the table for good (the lobby's control, the pause panel's): the seat goes to a
    // computer, its token is forgotten, and the menu comes.
    void onOnlineLeave();

    const online::OnlineSeat& seat() const { return *seat_; }
    // What the status line over the table says now.
    const std::string& statusLine() const { return status_->text; }

private:
    void setUp();
    platform::GameObject* button(const char* name, const char* handler, const char* textKey,
                                 const char* sprite, int fontSize);
    void layOut();
    void follow(const online::Update& update);
    // The table as the server has it now, at once: on coming (back) to a game under way.
    void showAsItIs(const online::TableView& view);
    void showSeats(const online::TableView& view);
    void showStatus(double now);
    std::string lobbyLines(const online::TableView& view) const;
    void nextGame();

    Game* game_ = nullptr;
    std::unique_ptr<online::OnlineSeat> seat_;
    platform::Text* status_ = nullptr;
    platform::Text* link_ = nullptr;  // the table's link, in the page's lobby
    platform::GameObject* startButton_ = nullptr;
    platform::GameObject* leaveButton_ = nullptr;
    bool resync_ = true;  // the next update is shown as the table is, not as a step
    online::OnlineSeat::Link shownLink_ = online::OnlineSeat::Link::Connecting;
    std::string keptToken_;
    bool dealShown_ = false;  // the deal under way flies in, or lies, on the screen
    static inline int liveCount_ = 0;
};
