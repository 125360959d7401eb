#pragma once
#include <coroutine>
#include <exception>

#include "platform/random/random.h"
#include "table/model/level.h"
#include "table/model/moves.h"

namespace model {

inline constexpr double kStepDelay = 1.5;     // before each turn step shows its seat
inline constexpr double kShowTime = 0.3;      // after a seat is shown, and while a drawn card lies face up
inline constexpr double kTurnOverWait = 1.0;  // after a computer seat had to turn its pile over to draw

// One step of the turn loop, as the loop hands it to whoever runs it: the table on the screen,
// which animates it and waits, or a simulation, which does neither.
struct Step {
    enum class Kind : uint8_t {
        Begin,      // a turn step begins, `increment` seats on from the active seat `seat`
        Over,       // the game is over: `seat` has won
        Passed,     // the turn has left `seat` for the active seat
        Wait,       // the table waits `seconds`
        Shown,      // the active seat is shown
        HumanTurn,  // the human's move is awaited; answer it with Turns::answer (an illegal one is asked
                    // again)
        Played,     // `move` of the active seat was carried out (by the human or a computer): `outcome`
        Revealed,   // a computer seat's drawn card `card` is uncovered
        FacedUp,    // the drawn card `card` turns face up
    };
    Kind kind = Kind::Begin;
    int seat = 0;
    int increment = 0;
    double seconds = 0;
    int card = 0;
    bool human = false;
    Move move;
    // Played: the events and the missed list of the move, valid until the next step (its table is
    // not used: the move has changed the loop's table).
    const Outcome* outcome = nullptr;
};

// The turn loop of one game, running on the table it was given. Each next() runs it to its next
// step; it ends after the step that declares the winner.
class Turns {
public:
    struct promise_type {
        Step step;
        Move answer;
        std::exception_ptr error;

        Turns get_return_object() { return Turns(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Answer {
            promise_type& promise;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            Move await_resume() const noexcept { return promise.answer; }
        };
        Answer yield_value(const Step& s) {
            step = s;
            return {*this};
        }
    };

    Turns(Turns&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    Turns& operator=(Turns&& other) noexcept;
    Turns(const Turns&) = delete;
    ~Turns();

    // False once the loop has ended.
    bool next();
    const Step& step() const { return h_.promise().step; }
    void answer(const Move& move) { h_.promise().answer = move; }

private:
    explicit Turns(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

// The turn loop: each turn step passes the turn `increment` seats on (0 keeps it), waits, shows the
// seat and lets it play. A computer seat places its top card where its level chooses (at Normal, on
// a random seat that accepts it); else it draws (turning its pile over first when it must), shows
// the card face up and places it or keeps it. The human plays until he keeps a drawn card or puts
// his top card back. The verdict comes at the start of every step and after every move with which
// the human plays on. playOut plays the same turns without the waits and shows.
Turns turnLoop(Table& table, platform::Rng& rng, int increment = 0, double delay = kStepDelay,
               Level level = Level::Normal);

}  // namespace model
