/*
 * Checks the turn loop, which plays on a table it changes in place and stops after every step so
 * that a caller can show it. A caller uses next to advance, reads step, and after a HumanTurn
 * hands in a move with answer before advancing again. The helpers turn each step into a short
 * text, so a test compares the whole course of play as a list of lines. Each turn opens with a
 * Begin step, and the game ends with an Over step, after which next returns false.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "table/model/turns.h"

using namespace model;

namespace {

std::string describe(const Step& s, const Table& t) {
    // Cuts the zeros std::to_string appends: 1.5 comes as 1.500000 and becomes 1.5, while 0
    // becomes "0." and then loses its point. The point stops the cut, so zeros before it survive.
    auto n = [](double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    switch (s.kind) {
        case Step::Kind::Begin:
            return "begin +" + std::to_string(s.increment) + " at " + std::to_string(s.seat);
        case Step::Kind::Over:
            return "over " + std::to_string(s.seat);
        case Step::Kind::Passed:
            // The seat is read from the table, not from the step, so a step has to be described
            // before the loop moves on.
            return "to " + std::to_string(t.active);
        case Step::Kind::Wait:
            return "wait " + n(s.seconds);
        case Step::Kind::Shown:
            return "shown";
        case Step::Kind::HumanTurn:
            return "human?";
        case Step::Kind::Revealed:
            return "reveal " + std::to_string(s.card);
        case Step::Kind::FacedUp:
            return "face up " + std::to_string(s.card);
        case Step::Kind::Played:
            if (s.move.kind == Move::Kind::TurnOver) return "turn over";
            return std::to_string(s.move.card) + " to " + std::to_string(s.move.to);
    }
    return "?";
}

// Runs the loop until it ends, asks for a move none is left for, or has made `most` steps.
std::vector<std::string> run(Turns& turns, const Table& t, std::deque<Move> answers = {}, int most = 40) {
    std::vector<std::string> steps;
    // The limit is tested before next is called, so the loop rests on the last step listed and a
    // test can go on from there by hand.
    while (int(steps.size()) < most && turns.next()) {
        steps.push_back(describe(turns.step(), t));
        if (turns.step().kind == Step::Kind::HumanTurn) {
            if (answers.empty()) break;
            // The loop reads the answer when it resumes, so it must be there before the next call
            // of next.
            turns.answer(answers.front());
            answers.pop_front();
        }
    }
    return steps;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ModelTurns, HiddenSeatsArePassedWithoutAWaitAndThePresentOneWaitsOnce) {
    Table t;
    // These two seats also hold no cards. The stock runs out when 107 is drawn, but absent seats
    // cannot win, so the game goes on to seat 4.
    t.seats[1].present = t.seats[2].present = false;
    for (int k : {0, 3, 4}) t.seats[k].own = {110 + k};
    t.stock = {107};
    t.active = 4;
    platform::Rng rng(1);
    Turns turns = turnLoop(t, rng, 1);
    // 107 finds no 6 and is kept by seat 3, so the turn passes with +1.
    EXPECT_EQ(run(turns, t, {}, 15), (Lines{"begin +1 at 4", "to 1", "begin +1 at 1", "to 2", "begin +1 at 2",
                                            "to 3", "wait 1.5", "shown", "wait 0.3", "reveal 107",
                                            "face up 107", "wait 0.3", "107 to 3", "begin +1 at 3", "to 4"}));
    EXPECT_EQ(t.seats[3].own, (std::vector<int>{107, 113}));
}

TEST(ModelTurns, AComputerPlaysItsTopCardAgainAndAgainOnePlacementPerStep) {
    Table t;
    t.seats[1].own = {106, 107, 108};
    t.seats[2].own = {105};
    t.seats[0].own = {111};
    t.seats[3].own = {113};
    t.seats[4].own = {112};
    t.stock = {102};
    t.active = 1;
    platform::Rng rng(1);
    Turns turns = turnLoop(t, rng);
    // Each placement is followed by a Begin with +0, which brings the same seat back with its full
    // waits. Seat 2's 5 takes the 6, then the 7, then the 8. Seat 1 is then out of cards but has
    // not won, because the stock still holds 102. The limit of 26 is 3 times 6 steps and the 8 of
    // the draw.
    EXPECT_EQ(run(turns, t, {}, 26),
              (Lines{"begin +0 at 1", "to 1",    "wait 1.5", "shown", "wait 0.3", "106 to 2",  //
                     "begin +0 at 1", "to 1",    "wait 1.5", "shown", "wait 0.3", "107 to 2",  //
                     "begin +0 at 1", "to 1",    "wait 1.5", "shown", "wait 0.3", "108 to 2",  //
                     "begin +0 at 1", "to 1",    "wait 1.5", "shown", "wait 0.3", "reveal 102",
                     "face up 102",   "wait 0.3"}));
    // Two more steps by hand: keeping the drawn card is what finally passes the turn, seen as +1
    // instead of +0.
    turns.next();
    EXPECT_EQ(describe(turns.step(), t), "102 to 1");  // it fits nowhere and is kept
    turns.next();
    EXPECT_EQ(describe(turns.step(), t), "begin +1 at 1");
}

TEST(ModelTurns, AComputerWithNothingToDrawTurnsItsPileOverAndWaitsASecond) {
    Table t;
    t.seats[1].own = {109, 110};  // the top fits nowhere; the oldest card, the 10, fits seat 2
    t.seats[2].own = {209};
    for (int k : {0, 3, 4}) t.seats[k].own = {113};
    t.active = 1;
    platform::Rng rng(1);
    // The last argument is the wait before the table is shown, 0 here instead of the 1.5 seconds
    // of the other tests.
    Turns turns = turnLoop(t, rng, 0, 0);
    EXPECT_EQ(run(turns, t, {}, 11),
              (Lines{"begin +0 at 1", "to 1", "wait 0", "shown", "wait 0.3", "turn over", "reveal 110",
                     "wait 1", "face up 110", "wait 0.3", "110 to 2"}));
    // Turning over makes the former bottom card, 110, the first to be drawn. It goes onto the 9 of
    // seat 2 and leaves 109 in the reserve.
    EXPECT_EQ(t.seats[1].reserve, std::vector<int>{109});
    EXPECT_EQ(t.seats[2].own, (std::vector<int>{110, 209}));
}

TEST(ModelTurns, TheHumanPlaysOnUntilHeKeepsADrawnCardOrPutsHisTopBack) {
    Table t;
    t.seats[0].own = {113};
    t.seats[1].own = {104};
    t.seats[2].own = {113};
    t.seats[3].own = {113};
    t.seats[4].own = {205, 105};
    t.stock = {102, 110, 111};
    t.active = 3;
    platform::Rng rng(1);
    // Starting at seat 3 with an increment of 1 makes seat 4, the human, the first to move.
    Turns turns = turnLoop(t, rng, 1);
    Lines steps = run(turns, t,
                      {Move::place(102, 1),   // illegal (not a top card): asked again
                       Move::place(205, 1),   // onto seat 1: he plays on
                       Move::place(105, 4),   // his top card put back: the same seat again
                       Move::place(111, 4)},  // the drawn jack kept: the turn passes
                      21);
    // The refused move leaves no line but a second "human?". Playing 205 asks again at once,
    // whereas putting 105 back starts a new turn for the same seat, with its waits.
    EXPECT_EQ(
        steps,
        (Lines{"begin +1 at 3", "to 4",   "wait 1.5", "shown",         "wait 0.3", "human?",   "human?",
               "205 to 1",      "human?", "105 to 4", "begin +0 at 4", "to 4",     "wait 1.5", "shown",
               "wait 0.3",      "human?", "111 to 4", "begin +1 at 4", "to 1",     "wait 1.5", "shown"}));
    // The run was stopped right at the last "shown", so the phase is the one set for that step.
    EXPECT_EQ(t.phase, Phase::Showing);
}

TEST(ModelTurns, TheVerdictComesAtEveryStepAndAfterEveryMoveTheHumanPlaysOnWith) {
    {
        Table t;  // the stock is empty and seat 2 holds nothing: over before the turn moves
        for (int k : {0, 1, 3, 4}) t.seats[k].own = {110 + k};
        t.active = 1;
        platform::Rng rng(1);
        Turns turns = turnLoop(t, rng, 1);
        EXPECT_EQ(run(turns, t), (Lines{"begin +1 at 1", "over 2"}));
        // The verdict came before the turn was passed on, so the active seat is still the one that
        // began.
        EXPECT_EQ(t.active, 1);
        EXPECT_EQ(t.phase, Phase::Over);
        EXPECT_EQ(t.seats[2].wins, 1);
    }
    {
        Table t;  // the human places his last card and wins at once
        for (int k : {0, 1, 2, 3}) t.seats[k].own = {113};
        t.seats[4].own = {114};
        t.active = 3;
        platform::Rng rng(1);
        Turns turns = turnLoop(t, rng, 1);
        // After the ace lands on the king the human has no card and the stock is empty, so "over
        // 4" follows directly, with no further question and no new Begin.
        EXPECT_EQ(run(turns, t, {Move::place(114, 2)}), (Lines{"begin +1 at 3", "to 4", "wait 1.5", "shown",
                                                               "wait 0.3", "human?", "114 to 2", "over 4"}));
        EXPECT_EQ(t.seats[4].wins, 1);
    }
}
