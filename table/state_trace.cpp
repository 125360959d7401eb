#include "table/state_trace.h"

#include <cstdio>

#include "platform/engine.h"
#include "table/game.h"

using namespace platform;

namespace {

void appendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendValues(std::string& out, const CardList& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(list[i]->cardValue);
    }
    out += ']';
}

const char* boolean(bool v) {
    return v ? "true" : "false";
}

int cardObjectsAlive() {
    int n = 0;
    Engine::current().world.forEach([&](GameObject* o) { n += o->GetComponent<Card>() != nullptr; }, true);
    return n;
}

}  // namespace

std::string pileName(const Game& game, const CardList* pile) {
    if (pile == &game.cards) return "stock";
    for (const Player* p : game.players) {
        if (pile == &p->cards) return p->num == 0 ? "center" : "own" + std::to_string(p->num);
        if (pile == &p->cards1) return "res" + std::to_string(p->num);
    }
    return "none";
}

std::string stateJson(const Game& game, std::string_view event, int winner,
                      const std::vector<CardMove>& moves) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", Engine::current().clock.time());
    int gamesEnded = 0;
    for (const Player* p : game.players) gamesEnded += p->wins;

    std::string out = "{\"t\":";
    out += t;
    out += ",\"event\":";
    appendString(out, event);
    out += ",\"activePlayer\":" + std::to_string(game.activePlayer);
    out += std::string(",\"isLocked\":") + boolean(game.isLocked);
    out += std::string(",\"isPaused\":") + boolean(game.isPaused);
    out += std::string(",\"isGameOver\":") + boolean(game.isGameOver);
    out += ",\"cards\":";
    appendValues(out, game.cards);
    out += ",\"players\":[";
    for (size_t i = 0; i < game.players.size(); ++i) {
        const Player* p = game.players[i];
        if (i) out += ',';
        out += "{\"num\":" + std::to_string(p->num) + ",\"playerName\":";
        appendString(out, p->playerName);
        out += std::string(",\"enabled\":") + boolean(p->enabled);
        out += ",\"wins\":" + std::to_string(p->wins) + ",\"cards\":";
        appendValues(out, p->cards);
        out += ",\"cards1\":";
        appendValues(out, p->cards1);
        out += '}';
    }
    out += "],\"deck\":" + std::to_string(game.deckCardsCount);
    out += ",\"game\":" + std::to_string(gamesEnded);
    out += ",\"winner\":" + std::to_string(winner);
    out += ",\"cardObjects\":" + std::to_string(cardObjectsAlive());
    out += ",\"dragged\":[";
    bool first = true;
    for (const Card* c : game.allCards())
        if (c->gameObject()->tag == Game::DRAGGED_TAG) {
            if (!first) out += ',';
            first = false;
            out += std::to_string(c->cardValue);
        }
    out += "],\"moves\":[";
    for (size_t i = 0; i < moves.size(); ++i) {
        if (i) out += ',';
        out += "{\"card\":" + std::to_string(moves[i].card) + ",\"from\":\"" + pileName(game, moves[i].from) +
               "\",\"to\":\"" + pileName(game, moves[i].to) + "\"}";
    }
    out += "]}";
    return out;
}
