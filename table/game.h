#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/settings.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/system/event.h"
#include "table/card.h"
#include "table/click_state.h"
#include "table/drop_target.h"
#include "table/key_play.h"
#include "table/layout/table_layout.h"
#include "table/model/turns.h"
#include "table/player.h"
#include "table/pointer_play.h"
#include "table/saved_game.h"
#include "table/table_keeping.h"
#include "table/table_marks.h"

class CPauseBox;
class CWinBox;

// The controller of the table scene, the presenter of the table model: it asks the model what
// happens (the deal, the turn loop, the moves and their penalties, the verdict) and animates it
// with flights, flips, highlights, the message, the panels and the sounds, keeping a card object
// for every card value. It turns the human's drag and drop into moves. Its members are spread over
// game_*.cpp by subject. The table runs on the game clock, which the pause control stops and
// whose speed is the animation speed of the settings.
class Game : public platform::Component {
public:
    static constexpr float CARD_TRIGGER_DIST = 150.0f;
    static inline const std::string DRAGGED_TAG = "DRAGGED";
    static inline const std::string TEMPLATE_FOLDER = "prefabs/";
    static constexpr float NEXT_CARD_START = 0.05f;
    static constexpr float NEXT_STEP_INTERVAL = float(model::kStepDelay);
    static constexpr float SHOW_HELP_INTERVAL = 10.0f;
    static constexpr int maxPlayersCount = model::kPlayerSeats;
    // A press and release closer together than this on the screen is a tap, not a drag.
    static constexpr float kTapSlop = 24.0f;
    // A finger carries the held card this far above itself (the card's centre, in screen units).
    static constexpr float kFingerLift = 130.0f;

    // A turn loop that takes this many steps while the game clock stands still goes nowhere.
    static constexpr int kStepsWithoutTime = 1000;

    // Raised after the deal has landed ("deal"), after each turn step has passed the turn ("step"),
    // each computer placement ("computer"), human placement ("human"), turn-over request ("rotate")
    // and game end ("gameover", with the winner's seat number; 0 otherwise), when a kept game
    // has come back ("resume"), and when the turn loop stops because it goes nowhere ("stalled").
    static inline platform::Event<Game&, std::string_view, int> OnStateEvent;
    // Every card that changes piles, as the model reports it.
    static inline platform::Event<Game&, const model::Event&> OnCardMoved;

    Game();

    // The table as the model has it, and the card object of each of its cards.
    const model::Table& table() const { return table_; }
    Card* cardObject(int value) const;
    // Puts a table on the screen as it stands, without a turn step under way: a card object for
    // every card, lying on its pile (own piles face up, the rest face down).
    void show(const model::Table& table);
    // Starts the turn loop of the table on the screen (the end of the deal does it).
    void startTurns(int increment, float delay);
    // A kept game comes back: a deal starts again with its stock, a game under way goes on at the
    // start of its next turn step, a finished one shows its result.
    void resume(const SavedGame& saved);
    // The game on the table as it would be kept now, its next turn step `increment` seats on.
    SavedGame saved(int increment) const;
    // Leaving now would lose a game under way: it cannot be kept (no file, or writing it failed).
    bool gameAtStake() const;

    // A table that a server runs (see OnlineTable): the table takes its turn loop and its deal
    // from outside, asks `reveal` before the person picks up the stock's face-down top card (it
    // turns up when the server says which it is), and `nextGame` for the result panel's Continue.
    // Such a game is neither kept nor counted with the games against computers.
    struct Remote {
        std::function<void()> reveal;
        std::function<void()> nextGame;
    };
    void playRemote(Remote remote);
    bool remote() const { return remote_.has_value(); }
    // Starts the turn loop that `loop` makes on the table on the screen.
    void takeTurnsFrom(const std::function<model::Turns(model::Table&)>& loop);
    bool turnsUnderWay() const;
    bool humanTurnAwaited() const { return humanMoved_.awaited(); }
    // The person's awaited turn ends without a move (the loop is answered with a move of no card);
    // a card held goes back first.
    void withdrawHumanTurn();
    // The stock's face-down card `card` changes places with the top one: both lie face down, so
    // nothing shows; the stock's order was a guess of this screen.
    void bringToStockTop(int card);
    // A deal begins: its stock (face down, as `table` gives it) flies in card by card as against
    // computers, and stays there until the deal lands.
    void dealRemote(const model::Table& table);
    // Cards of the deal are still flying in.
    bool dealFlying() const { return !dealTokens_.empty(); }
    // The dealt table lands as given: the seats that play show, and the landing's cards fly.
    void presentLanding(const model::Table& landed, const model::Outcome& landing);

    bool isDeckEmpty() const { return table_.stock.empty(); }
    bool paused() const;
    int getMyPlayerNum() const { return myPlayerNum; }
    // The human may act now: it is his turn, the table is not paused and no card is held.
    bool humanMayAct() const;
    // The turn-over control is shown: the human may act and his pile can be turned over.
    bool rotateOffered() const;
    // The card carries the draggable marker: the human may pick it up now.
    bool mayPickUp(int value) const;
    // No card flies or turns over.
    bool settled() const;
    Player* seat(int k) const { return players[k]; }
    // The card the human holds, and the seat that would take it now.
    Card* heldCard() const { return obj ? selectedCard.get() : nullptr; }
    Player* dropTarget() const { return selectedToDropPlayer; }
    // The seat whose pile is lit as the one the held card would land on; -1: none.
    int litPile() const { return marks_.framedSeat(); }
    // The frame around that pile and the keyboard's focus, as they show.
    const TableMarks& marks() const { return marks_; }
    bool pointerIdle() const { return click == ClickState::None; }
    // The card the keyboard's focus is on (0: none shows), and the seat it has chosen for a card
    // held by the keys (-1: none).
    int focusedCard() const { return marks_.focusAt() ? keys_.focusedCard() : 0; }
    int focusedSeat() const { return hold_ == Hold::Keys ? keys_.focusedSeat() : -1; }
    CWinBox* resultPanel() const { return winBox; }
    platform::GameObject* rotateControl() const { return btnRotateDeck; }
    CPauseBox* pausePanel() const { return pauseBox; }
    // The scene's parts as the person sees them: the canvas the table lies on, the stock's place,
    // the light on the seat whose turn it is, the turn line, the hint's hand and the missed-move
    // message.
    platform::GameObject* tableCanvas() const { return canvas; }
    // Where the table's things lie for the screen's shape now.
    const TablePlaces& places() const { return layout_.places(); }
    platform::GameObject* stockPlace() const { return superDeck; }
    platform::GameObject* turnLight() const { return lightning; }
    platform::Text* turnLine() const { return curPlayerName; }
    platform::GameObject* hintHand() const { return hand; }
    platform::GameObject* missedMessage() const { return msgBox; }
    // The hint's timer, which runs while the table waits for the person.
    const platform::RoutineHandle& hintRoutine() const { return helpRoutine; }
    const std::vector<Player*>& seats() const { return players; }
    // The card picked up last, held or given back.
    Card* pickedCard() const { return selectedCard.get(); }
    // The cards of the deal that have landed so far.
    int dealtCards() const { return hidedCards; }
    std::vector<std::string> seatNames() const;

    // Table state and game end.
    void showGameOver(int winner);

    // Move rules and penalties, as the table shows them.
    // The missed-move message, naming the seats, and what the miss cost (`handed` cards) under it;
    // shown for its reading time on the UI clock, whatever the table's speed. `by`: the penalised
    // seat when it is a computer's, named first.
    void showMessageBox(const std::vector<int>& seats, int handed = 0, int by = -1);
    void onRotatePlayerDeck();

    // Turn loop and idle hint.
    void showActivePlayerName(int activePlayer);
    // The turn line for the seat last shown, in the language of the text tables.
    void showTurnLine();
    // The computers' level, small beside the turn line.
    void showLevelMark();
    // The table clock's speed: the chosen pace, for a computer's step or the person's.
    void keepPace();
    // A tap during a computer's step lands every card in flight at once.
    void finishFlights();
    void prepareCardsToHumanPlayer();
    platform::Routine hintTimer();
    void showHelpHand();
    void hideHelpHand();

    // Human input and placement.
    void Update() override;
    void OnGUI() override;
    bool handlesPointerClick() const override { return true; }
    void OnPointerClick() override;
    void clearPlayerMark();
    void unmark(Player* seat);
    static void MoveInHierarchy(platform::GameObject* o, bool top);
    static void MoveInHierarchy(platform::GameObject* o, int index);
    // The human's placement of a released card: handed to the turn loop as his move.
    void sendCardToPlayer(Player* player, Card* card);

    // Set-up, dealing and restart.
    void Start() override;
    void OnDestroy() override;
    static platform::ClickHandlers<Game> clickHandlers();
    std::string loadTemplate(const std::string& name);
    platform::GameObject* createObjectFromTemplate(const std::string& name);
    void shuffleDeck();
    platform::Routine runNextCard(platform::Ref<Card> card, float timer);
    void OnShuffleMoveFinish(Card* card);
    void hidePlayers();
    void clearGame();
    // The turns stop, the cards go, and `table` is the table's model, not shown yet.
    void replaceTable(const model::Table& table);
    void onRestartGame();
    void onMenuClick();
    void onBackKey();
    void onContinue();

private:
    // The table scene's parts and the table's state, in the order the scene sets them up.
    bool leftMouseDown = false;
    ClickState click = ClickState::None;
    platform::Vec3 pos;
    platform::Ref<platform::GameObject> obj;
    platform::GameObject* canvas = nullptr;
    platform::GameObject* lightning = nullptr;
    platform::Text* curPlayerName = nullptr;
    std::string msgBoxTemplateName = "msgBox";
    std::string winBoxTemplateName = "winBox";
    std::string cardTemplateName = "Card";
    std::string cardTemplate;
    platform::GameObject* superDeck = nullptr;
    platform::GameObject* msgBox = nullptr;
    platform::GameObject* hand = nullptr;
    platform::GameObject* btnRotateDeck = nullptr;
    std::vector<Player*> players;
    int myPlayerNum;
    Player* lastMarkedPlayer = nullptr;
    Player* selectedToDropPlayer = nullptr;
    platform::Ref<Card> selectedCard;
    int hidedCards = 0;
    CWinBox* winBox = nullptr;
    CPauseBox* pauseBox = nullptr;
    int hidePlayersNum = 0;
    platform::RoutineHandle helpRoutine;
    platform::SequencePtr msgSeq;  // the running message sequence
    uint64_t lastBackFrame = 0;    // the frame of the last Back key handled

    platform::Routine takeTurns(model::Turns turns);
    void dealCards();
    void showResult(int winner);
    void showSeats();
    int playersInPlay() const;
    void keep(int increment);
    platform::Routine humanTurn(model::Move& move);
    void playHumanMove(const model::Move& move);
    void present(const model::Step& played);
    void presentEvents(const model::Outcome& outcome, bool human);
    void uncover(model::Pile pile);
    void showRotateControl();
    void stopHint();
    void startHintTimer();
    Card* makeCard(int value);
    static bool draggable(const Card* card);
    static void keepBelow(platform::GameObject* o, platform::GameObject* panel);
    void raiseState(std::string_view event, int winner = 0) { OnStateEvent.raise(*this, event, winner); }
    enum class Hold { None, Pointer, Keys };
    bool pickUp(platform::GameObject* o, Hold by);
    DropTarget heldCardTarget() const;
    void aimAt(DropTarget target);
    void lightPile(int seat);
    void letGo();
    void drop(Player* to);
    bool cancelPickUp();
    // The held card goes back where it was taken, face down again if it was; nothing is played.
    void putBack();
    // The cards the human may pick up now, as the model answers and the marker shows.
    std::vector<int> pickableCards() const;
    friend class KeyPlay;
    friend class PointerPlay;
    // What the human may do, as the table shows it: the glow on the cards he may pick up, the
    // keyboard's focus.
    void showPickable();
    // Each pile's counter: the stock's (while dealt, the cards landed), each seat's own and reserve.
    void showCounts();
    // Layout.
    void attachLayout();
    void followShape();

    model::Table table_;
    Hold hold_ = Hold::None;
    platform::Ref<platform::GameObject> heldFrom_;       // the held card's parent before it was picked up
    int shownSeat_ = -1;                                 // the seat the turn line names
    model::Level computerLevel_ = model::Level::Normal;  // of this game's computer seats
    bool computersStep_ = false;                         // the seat shown last is a computer's
    TableLayout layout_;
    platform::TweenPtr handShow_, handSwing_;  // the hint's hand fading in, and its swing
    // The table's players, read when it opens or resumes: every deal of it lands with them, whatever
    // the menu or another copy of the game stores meanwhile.
    int dealPlayers_ = model::kPlayerSeats;
    TableKeeping keeping_;        // the kept game and the statistics
    TableMarks marks_;            // the glows, the frame, the focus and the counters
    PointerPlay pointer_{*this};  // the person's play with the mouse or a finger
    KeyPlay keys_{*this};         // the person's play with the keys
    std::unordered_map<int, platform::Ref<Card>> cards_;
    platform::RoutineHandle turnRoutine_;
    platform::Trigger humanMoved_;
    model::Move humanMove_;
    std::unordered_map<const Card*, platform::Event<Card*>::Token> dealTokens_;
    std::vector<platform::RoutineHandle> flights_;  // the deal's, one a card
    platform::Event<>::Token pauseToken_ = 0;
    platform::Event<>::Token winToken_ = 0;
    platform::Event<Setting>::Token speedToken_ = 0;
    std::optional<Remote> remote_;
};
