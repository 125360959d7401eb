#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace model {

inline constexpr int kMostCards = 52;  // the largest deck

// The cards of one pile in storage of its own: it never allocates, and copying a table copies a
// few hundred bytes. A card goes on or comes off either end at once (an own pile grows at its
// front, the stock and a reserve pile at their back). It holds at most a whole deck.
class CardPile {
public:
    using value_type = int16_t;
    using iterator = int16_t*;
    using const_iterator = const int16_t*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    CardPile() = default;
    CardPile(std::initializer_list<int> cards) { assign(cards.begin(), cards.end()); }
    CardPile(const std::vector<int>& cards) { assign(cards.begin(), cards.end()); }

    bool empty() const { return begin_ == end_; }
    bool full() const { return size() == kMostCards; }
    size_t size() const { return size_t(end_ - begin_); }
    int front() const { return cards_[begin_]; }
    int back() const { return cards_[end_ - 1]; }
    int operator[](size_t i) const { return cards_[begin_ + i]; }
    int16_t& front() { return cards_[begin_]; }
    int16_t& back() { return cards_[end_ - 1]; }
    int16_t& operator[](size_t i) { return cards_[begin_ + i]; }
    operator std::vector<int>() const { return {begin(), end()}; }

    iterator begin() { return cards_.data() + begin_; }
    iterator end() { return cards_.data() + end_; }
    const_iterator begin() const { return cards_.data() + begin_; }
    const_iterator end() const { return cards_.data() + end_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    // Both need room: !full().
    void push_front(int card) {
        if (begin_ == 0) recentre();
        cards_[--begin_] = int16_t(card);
    }
    void push_back(int card) {
        if (end_ == kRoom) recentre();
        cards_[end_++] = int16_t(card);
    }
    void pop_front() { ++begin_; }
    void pop_back() { --end_; }
    void erase(const_iterator at) {
        auto i = begin() + (at - begin());
        std::copy(i + 1, end(), i);
        --end_;
    }
    void clear() { begin_ = end_ = kMostCards; }
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }

    friend bool operator==(const CardPile& a, const CardPile& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CardPile& a, const std::vector<int>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr int kRoom = 2 * kMostCards;

    // An end has run out of room: the cards move to the middle, so that either end has room again.
    void recentre() {
        const int n = int(size());
        const int to = (kRoom - n) / 2;
        std::memmove(cards_.data() + to, cards_.data() + begin_, size_t(n) * sizeof(int16_t));
        begin_ = uint8_t(to);
        end_ = uint8_t(to + n);
    }

    std::array<int16_t, kRoom> cards_{};
    uint8_t begin_ = kMostCards;
    uint8_t end_ = kMostCards;
};

}  // namespace model
