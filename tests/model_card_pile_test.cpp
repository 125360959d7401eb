/*
 * Makes the same pushes and pops on a CardPile and on a std::deque and expects equal contents,
 * then checks erasing, copying and comparing on small piles.
 */
#include <gtest/gtest.h>

#include <deque>

#include "table/model/card_pile.h"

using model::CardPile;

// A pile behaves as a list of cards whichever end it grows at, also past the room of one end.
TEST(ModelCardPile, KeepsItsOrderWhateverEndTheCardsComeAndGoAt) {
    struct Case {
        const char* what;
        // Pops happen only while pushing at the front, one straight after each push until popBack
        // is used up. The third row thus pushes and pops 290 times and ends with 10 cards; the
        // last ends with 20 - 10 + 32 = 42.
        int pushFront, pushBack, popBack;
    } cases[] = {
        {"an own pile: a whole deck onto its front", 52, 0, 0},
        {"the stock: a whole deck onto its back", 0, 52, 0},
        {"on at the front, off at the back, many times the deck", 300, 0, 290},
        {"both ends", 20, 32, 10},
    };
    for (const Case& c : cases) {
        CardPile pile;
        std::deque<int> expected;
        // Each card gets a new number, so a swapped or repeated card can't go unnoticed.
        int card = 100;
        for (int i = 0; i < c.pushFront; ++i) {
            pile.push_front(++card);
            expected.push_front(card);
            if (i < c.popBack) {
                pile.pop_back();
                expected.pop_back();
            }
        }
        for (int i = 0; i < c.pushBack; ++i) {
            pile.push_back(++card);
            expected.push_back(card);
        }
        EXPECT_EQ(pile, std::vector<int>(expected.begin(), expected.end())) << c.what;
    }
}

TEST(ModelCardPile, ErasesComparesAndCopies) {
    CardPile pile{105, 106, 107};
    pile.erase(pile.begin() + 1);
    EXPECT_EQ(pile, (std::vector<int>{105, 107}));
    CardPile copy = pile;
    // Changing the original must leave the copy with both of its cards.
    pile.pop_front();
    EXPECT_EQ(copy, (CardPile{105, 107}));
    EXPECT_FALSE(copy == pile);
    pile.clear();
    EXPECT_TRUE(pile.empty());
    EXPECT_EQ(pile, CardPile{});
}
