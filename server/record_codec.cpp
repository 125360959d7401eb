/*
 * Turns a table record into a flat string of bytes and back. Writer and Reader mirror each other,
 * with numbers of fixed width and a length byte before texts and piles. No field carries a tag, so
 * encodeRecord and decodeRecord must go through the same fields in the same order. Reader does not
 * stop the decoding at a bad value: it clears a flag that stays cleared, and decodeRecord tests it
 * once before it hands out a record.
 */
#include "server/record_codec.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace server {
namespace {

// Leads the record. A change of the fields or their order needs a new number, or bytes of the old
// layout would be read as the new one.
constexpr uint8_t kFormat = 1;
// The length of a text has to fit in one byte, so at most 255 bytes are kept: a name of 300 comes
// back as its first 255.
constexpr std::size_t kMostText = 256;

class Writer {
public:
    void byte(uint8_t v) { out_.push_back(char(v)); }
    // Lowest byte first whatever the machine's own order: 0x0102 is written as 02 01 and six
    // zeros.
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(uint8_t(v >> (8 * i)));
    }
    void i32(int v) {
        for (int i = 0; i < 4; ++i) byte(uint8_t(uint32_t(v) >> (8 * i)));
    }
    // The bit pattern itself is kept, so a time comes back without rounding.
    void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
    void text(const std::string& s) {
        byte(uint8_t(std::min(s.size(), kMostText - 1)));
        out_.append(s, 0, std::min(s.size(), kMostText - 1));
    }
    void pile(const model::CardPile& cards) {
        // The count has one byte, so a pile must not hold more than 255 cards.
        byte(uint8_t(cards.size()));
        for (int c : cards) i32(c);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == in_.size(); }
    // Past the end it gives 0 and clears ok_, so the longer reads built on it need no checks of
    // their own.
    uint8_t byte() {
        if (at_ >= in_.size()) {
            ok_ = false;
            return 0;
        }
        return uint8_t(in_[at_++]);
    }
    uint64_t u64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(byte()) << (8 * i);
        return v;
    }
    // A value out of range is still returned; only ok_ tells that it must not be used.
    int i32(int lowest, int highest) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(byte()) << (8 * i);
        int v = int(int32_t(bits));
        if (v < lowest || v > highest) ok_ = false;
        return v;
    }
    double f64() { return std::bit_cast<double>(u64()); }
    std::string text() {
        std::size_t n = byte();
        // at_ does not go beyond the size, so this subtraction cannot wrap round.
        if (in_.size() - at_ < n) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    void pile(model::CardPile& cards) {
        cards.clear();
        std::size_t n = byte();
        // A count above kMostCards keeps the loop from starting, and the first card outside 102 to
        // 414 ends it, so cards stays within kMostCards.
        if (n > std::size_t(model::kMostCards)) ok_ = false;
        for (std::size_t i = 0; i < n && ok_; ++i) cards.push_back(i32(102, 414));
    }
    // last is the highest value accepted; an enumerator added after it is refused until the calls
    // below name the new one.
    template <class E>
    E choice(E last) {
        uint8_t v = byte();
        if (v > uint8_t(last)) ok_ = false;
        return E(v);
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string encodeRecord(const TableRecord& r) {
    Writer w;
    w.byte(kFormat);
    w.text(r.code);
    w.byte(uint8_t(r.stage));
    for (int v : {r.players, r.host, r.turn, r.awaiting, r.drawn, r.restartIncrement}) w.i32(v);
    w.f64(r.wakeAt);
    w.f64(r.deadline);
    w.u64(r.seed);
    const model::Table& t = r.table;
    w.i32(t.deck);
    w.pile(t.stock);
    for (const model::Seat& s : t.seats) {
        w.pile(s.own);
        w.pile(s.reserve);
        w.byte(s.present);
        w.byte(s.orderSeen);
        w.i32(s.wins);
    }
    w.i32(t.active);
    w.i32(t.human);
    w.byte(uint8_t(t.phase));
    for (const SeatRecord& s : r.seats) {
        w.byte(uint8_t(s.kind));
        w.text(s.name);
        w.text(s.tokenDigest);
        w.byte(s.connected);
    }
    w.text(r.holder);
    w.f64(r.leaseUntil);
    return w.take();
}

std::optional<TableRecord> decodeRecord(std::string_view bytes) {
    Reader in(bytes);
    // Empty input reads as 0 and is refused here too.
    if (in.byte() != kFormat) return std::nullopt;
    TableRecord r;
    r.code = in.text();
    r.stage = in.choice(online::Stage::Over);
    r.players = in.i32(2, model::kPlayerSeats);
    r.host = in.i32(0, model::kPlayerSeats);
    r.turn = in.i32(0, INT32_MAX);
    r.awaiting = in.i32(0, model::kPlayerSeats);
    // 0 is within the range because it means that no drawn card is turned up.
    r.drawn = in.i32(0, 414);
    r.restartIncrement = in.i32(0, model::kPlayerSeats);
    r.wakeAt = in.f64();
    r.deadline = in.f64();
    r.seed = in.u64();
    model::Table& t = r.table;
    t.deck = in.i32(36, model::kMostCards);
    in.pile(t.stock);
    for (model::Seat& s : t.seats) {
        in.pile(s.own);
        in.pile(s.reserve);
        s.present = in.byte() != 0;
        s.orderSeen = in.byte() != 0;
        s.wins = in.i32(0, INT32_MAX);
    }
    t.active = in.i32(0, model::kPlayerSeats);
    t.human = in.i32(0, model::kPlayerSeats);
    t.phase = in.choice(model::Phase::Over);
    for (SeatRecord& s : r.seats) {
        s.kind = in.choice(online::SeatView::Kind::Computer);
        s.name = in.text();
        s.tokenDigest = in.text();
        s.connected = in.byte() != 0;
    }
    r.holder = in.text();
    r.leaseUntil = in.f64();
    // ok() fails for input that is too short or out of bounds, atEnd() for bytes left over after
    // the last field.
    if (!in.ok() || !in.atEnd()) return std::nullopt;
    return r;
}

}  // namespace server
