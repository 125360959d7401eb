/*
 * Moves the scene's objects to the places that layOutTable gives for a screen shape, and reports
 * which piles moved so that their cards can go along. TableLayout::follow acts only on a changed
 * shape: it applies the new places, then compares each pile's position with the one noted last
 * time. attach supplies the objects beforehand, and a missing one is skipped.
 */
#include "table/layout/table_layout.h"

using namespace platform;

namespace {

// A place within a rounding of the pile's is on the pile (flights snap to whole units).
constexpr float kSamePlace = 1.0f;

void put(GameObject* o, Vec2 at) {
    if (o) o->setPosition({at.x, at.y, o->position().z});
}

// A box, and the child inside it (its text or icon), which keeps its margins.
void place(GameObject* box, const Rect& r, const char* inner = nullptr) {
    if (!box) return;
    put(box, centreOf(r));
    Vec2 size{r.width, r.height};
    // The child grows by as much as the box, so this must come before the box takes its new size:
    // a box going from 100 to 140 wide takes a child of 80 to 120.
    if (GameObject* child = inner ? box->Find(inner) : nullptr)
        child->rectSize = child->rectSize + (size - box->rectSize);
    box->rectSize = size;
}

// A counter, a child of its pile.
void placeCount(GameObject* pile, const Rect& r) {
    if (pile) place(pile->Find("count"), r, "label");
}

}  // namespace

std::optional<Vec2> TableLayout::Moves::follow(Vec2 before) const {
    for (auto& [from, to] : piles)
        if ((before - from).length() < kSamePlace) return to;
    return std::nullopt;
}

void TableLayout::attach(const Objects& objects) {
    objects_ = objects;
    shape_.reset();
}

// Missing piles keep their slot as null, so that an index means the same pile here and in
// pilesLaid_.
std::vector<GameObject*> TableLayout::piles() const {
    std::vector<GameObject*> v{objects_.stock};
    for (GameObject* s : objects_.seats) {
        v.push_back(s ? s->Find("deck") : nullptr);
        v.push_back(s ? s->Find("deck1") : nullptr);
    }
    return v;
}

std::optional<TableLayout::Moves> TableLayout::follow(const TableShape& shape) {
    if (shape_ == shape) return std::nullopt;
    // Read before shape_ is set: a first layout has no earlier places, so it reports no moves.
    bool first = !shape_;
    shape_ = shape;
    places_ = layOutTable(shape);
    Moves moves{canvasLaid_, {}};
    apply();
    std::vector<GameObject*> now = piles();
    std::vector<Vec2> laid;
    for (size_t i = 0; i < now.size(); ++i) {
        laid.push_back(now[i] ? now[i]->position().xy() : Vec2{});
        if (!first && i < pilesLaid_.size() && !(pilesLaid_[i] == laid.back()))
            moves.piles.emplace_back(pilesLaid_[i], laid.back());
    }
    pilesLaid_ = laid;
    canvasLaid_ = objects_.canvas ? objects_.canvas->position().xy() : Vec2{};
    if (first) return std::nullopt;
    return moves;
}

void TableLayout::apply() {
    const TablePlaces& t = places_;
    put(objects_.stock, t.stock);
    placeCount(objects_.stock, t.stockCount);
    for (int k = 0; k < model::kSeatCount; ++k) {
        GameObject* seat = objects_.seats[k];
        if (!seat) continue;
        const SeatPlaces& s = t.seats[k];
        // The seat goes before its piles, because moving a parent carries its children along.
        put(seat, s.pile);
        GameObject* pile = seat->Find("deck");
        GameObject* reserve = seat->Find("deck1");
        put(pile, s.pile);
        put(reserve, s.reserve);
        place(seat->Find("name_bg"), s.plate, "name");
        placeCount(pile, s.pileCount);
        placeCount(reserve, s.reserveCount);
    }
    place(objects_.turnLine, t.turnLine);
    place(objects_.pause, t.pause);
    place(objects_.rotate, t.rotate, "icon");
    if (objects_.message) put(objects_.message, centreOf(t.message));
}
