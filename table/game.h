#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "table/card.h"
#include "table/click_state.h"
#include "table/player.h"

class CPauseBox;
class CWinBox;

// The controller of the table scene: the seats, the stock, the rules, the turn loop, the human's
// drag and drop, the deal and the restart. Its members are spread over game_*.cpp by subject.
// Fields are public so that the state trace, the automatic player and the tests can read them.
class Game : public platform::Component {
public:
    static constexpr float CARD_TRIGGER_DIST = 150.0f;
    static inline const std::string DRAGGED_TAG = "DRAGGED";
    static inline const std::string TEMPLATE_FOLDER = "prefabs/";
    static constexpr float NEXT_CARD_START = 0.05f;
    static constexpr float NEXT_STEP_INTERVAL = 1.5f;
    static constexpr float SHOW_HELP_INTERVAL = 10.0f;
    static constexpr int maxPlayersCount = 4;

    // Raised after the deal has landed ("deal"), after each turn step's first state ("step"), each
    // computer placement ("computer"), human placement ("human"), rotate request ("rotate") and
    // game end ("gameover", with the winner's seat number; 0 otherwise).
    static inline platform::Event<Game&, std::string_view, int> OnStateEvent;

    bool leftMouseDown = false;
    ClickState click = ClickState::None;
    platform::Vec3 pos;
    platform::Ref<platform::GameObject> obj;
    platform::GameObject* canvas = nullptr;
    platform::Rect canvasRect;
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
    int deckCardsCount = 52;
    CardList cards;
    std::vector<Player*> players;
    int activePlayer = 0;
    int myPlayerNum;
    Player* lastMarkedPlayer = nullptr;
    Player* selectedToDropPlayer = nullptr;
    platform::Ref<Card> selectedCard;
    int hidedCards = 0;
    bool isRotated = false;
    bool isLocked = true;
    bool isPaused = false;
    bool isGameOver = false;
    int pauseIncrement = 0;
    CWinBox* winBox = nullptr;
    CPauseBox* pauseBox = nullptr;
    int hidePlayersNum = 0;
    platform::RoutineHandle helpRoutine;

    // Kept beside the fields above: the deal is under way; turn steps under way (a step that
    // passes over a hidden seat counts its successor too); a step holds the lock in its first wait;
    // the running message sequence; the frame of the last Back key handled.
    bool isDealing = false;
    int runningSteps = 0;
    bool stepWaiting = false;
    platform::SequencePtr msgSeq;
    uint64_t lastBackFrame = 0;

    Game();

    // Table state and game end.
    bool isDeckEmpty() const { return cards.empty(); }
    bool checkGameOver();
    void showGameOver(Player* winner);
    void setDeckCarsCount(int cnt) { deckCardsCount = cnt; }

    // Move rules and penalties.
    bool testSelectedPlayerForDropCard(Player* player, const Card* card);
    int getMinimalCardValue() const;
    bool findCardTargets(Card* card, bool toSelfForNotFound);
    std::vector<Player*> availableTakeCardOtherPlayers(bool checkSecondCard);
    void removeCardFromDeck(Card* card);
    void sendCardsToDrowsel(Player* drowsel);
    void showMessageBox(const std::vector<Player*>& list);
    static std::string missedMoveText(const std::vector<Player*>& list);
    void onRotatePlayerDeck();

    // Turn loop and idle hint.
    platform::Routine goNextPlayer(int increment, float delay);
    void showActivePlayerName(int activePlayer);
    void prepareCardsToHumanPlayer();
    CardList& getCurrentCards();
    int getMyPlayerNum() const { return myPlayerNum; }
    platform::Routine hintTimer();
    void showHelpHand();

    // Human input and placement.
    void Update() override;
    void OnGUI() override;
    bool handlesPointerClick() const override { return true; }
    void OnPointerClick() override;
    Player* findNearPlayer(platform::Vec2 pos);
    void clearPlayerMark();
    static void MoveInHierarchy(platform::GameObject* o, bool top);
    static void MoveInHierarchy(platform::GameObject* o, int index);
    void sendCardToPlayer(Player* player, Card* card);

    // Set-up, dealing and restart.
    void Start() override;
    bool invoke(std::string_view handler) override;
    std::string loadTemplate(const std::string& name);
    platform::GameObject* createObjectFromTemplate(const std::string& name);
    void shuffleDeck();
    platform::Routine runNextCard(platform::Ref<Card> card, float timer);
    void OnShuffleMoveFinish(Card* card);
    void hidePlayers();
    void clearGame();
    void onRestartGame();
    void onMenuClick();
    void onContinue();

    // Every card of the table: the stock, then each seat's own and reserve pile.
    std::vector<Card*> allCards() const;
    // The human may act now: his turn, unlocked, not paused, not over, no card held.
    bool humanMayAct() const;
    // The turn-over control is shown: the human may act and his pile can be turned over.
    bool rotateOffered() const;

private:
    void finishStep(int increment);
    void raiseState(std::string_view event, int winner = 0) { OnStateEvent.raise(*this, event, winner); }
    void startHintTimer();
    void onPointerBegan();
    void onPointerMoved(platform::Vec2 p);
    void onPointerEnded();
    std::unordered_map<const Card*, platform::Event<Card*>::Token> dealTokens_;
    platform::Event<>::Token pauseToken_ = 0;
    platform::Event<>::Token winToken_ = 0;
};
