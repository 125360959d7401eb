#include "table/player.h"

#include "platform/tween.h"

using namespace platform;

void Player::configure(const Props& p) {
    type = p.str("playerType", "COMPUTER") == "HUMAN" ? PlayerTypes::HUMAN : PlayerTypes::COMPUTER;
    playerName = p.str("playerName");
    enabled = p.flag("enabled", true);
    num = p.integer("num");
    wins = p.integer("wins");
}

void Player::Start() {
    cards.clear();
    GameObject* self = gameObject();
    canvasGroup = self->GetComponent<CanvasGroup>();
    deck = self->Find("deck");
    deck1 = self->Find("deck1");
    showDeck1(false);
    goNameBg = self->Find("name_bg");
    oldTitleBgColor = goNameBg->GetComponent<Image>()->color;
    goName = goNameBg->Find("name");
    auto* text = goName->GetComponent<Text>();
    oldTitleColor = text->color;
    text->text = playerName;
    OnStart.raise(this);
}

void Player::setEnabled(bool flag) {
    enabled = flag;
    DOFade(canvasGroup, flag ? 1.0f : 0.0f, 0.3f);
}

void Player::Clear() {
    for (Card* c : cards) Destroy(c->gameObject());
    for (Card* c : cards1) Destroy(c->gameObject());
    cards.clear();
    cards1.clear();
    showDeck1(false);
}

void Player::showDeck1(bool flag) {
    deck1->SetActive(flag);
}

Card* Player::getDeckTopCard(const std::string& tag) {
    if (cards.empty()) return nullptr;
    Card* top = cards.front();
    if (!tag.empty()) top->gameObject()->tag = tag;
    return top;
}

void Player::setDectTopCardUntagged() {
    if (!cards.empty()) cards.front()->setTagUntagged();
}

void Player::takeCard(Card* card) {
    Vec3 at = deck->position();
    card->Move(gameObject(), at.xy(), true);
    OnCardMoved.raise(*card, card->cards, &cards);
    cards.insert(cards.begin(), card);
    card->cards = &cards;
    card->owner = this;
    if (num == 0) card->setTagUntagged();
}

void Player::Mark(MarkTypes markType) {
    auto* bg = goNameBg->GetComponent<Image>();
    auto* text = goName->GetComponent<Text>();
    switch (markType) {
        case MarkTypes::None:
            bg->color = oldTitleBgColor;
            text->color = oldTitleColor;
            break;
        case MarkTypes::Selected:
            bg->color = {1, 0, 0, 1};
            text->color = {1, 1, 1, 1};
            break;
        case MarkTypes::Active:
            bg->color = oldTitleBgColor;
            text->color = {1, 235 / 255.0f, 4 / 255.0f, 1};
            break;
    }
}

CardList& Player::rotateDeck() {
    showDeck1(true);
    cards1.clear();
    Vec3 at = deck1->position();
    for (Card* c : cards) {
        c->Flip(true);
        c->owner = nullptr;
        OnCardMoved.raise(*c, &cards, &cards1);
        c->cards = &cards1;
        c->Move(at.xy(), true);
        cards1.push_back(c);
    }
    cards.clear();
    return cards1;
}
