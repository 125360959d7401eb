/*
 * Puts a seat's state on the screen: configure reads its data, Start finds the child objects and
 * keeps the plate's first colours, and the other methods change the plate, the fade, the anchors
 * and the cards' places. Apart from configure and showEnabled, the methods here use pointers that
 * Start fills, so Start must run first.
 */
#include "table/player.h"

#include "config/texts.h"
#include "platform/engine/tween.h"

using namespace platform;

void Player::configure(const Props& p) {
    type = p.str("playerType", "COMPUTER") == "HUMAN" ? PlayerTypes::HUMAN : PlayerTypes::COMPUTER;
    nameKey = p.str("nameKey");
    // A name key wins over a plain playerName; the plain name counts only when the key is empty.
    playerName = nameKey.empty() ? p.str("playerName") : Texts::get(nameKey);
    enabled = p.flag("enabled", true);
    num = p.integer("num");
    wins = p.integer("wins");
}

void Player::Start() {
    GameObject* self = gameObject();
    canvasGroup = self->GetComponent<CanvasGroup>();
    deck = self->Find("deck");
    deck1 = self->Find("deck1");
    showDeck1(false);
    goNameBg = self->Find("name_bg");
    // Kept before any highlight, because Mark goes back to these colours.
    oldTitleBgColor = goNameBg->GetComponent<Image>()->color;
    goName = goNameBg->Find("name");
    auto* text = goName->GetComponent<Text>();
    oldTitleColor = text->color;
    text->text = playerName;
    // Raised last, so that handlers find the fields above filled.
    OnStart.raise(this);
}

void Player::setEnabled(bool flag) {
    // The flag changes at once, while the plate takes 0.3 to fade.
    enabled = flag;
    DOFade(canvasGroup, flag ? 1.0f : 0.0f, 0.3f);
}

void Player::showEnabled(bool flag) {
    enabled = flag;
    // The component is looked up here because canvasGroup is null until Start.
    gameObject()->GetComponent<CanvasGroup>()->alpha = flag ? 1 : 0;
}

void Player::Clear() {
    showDeck1(false);
}

void Player::showDeck1(bool flag) {
    deck1->SetActive(flag);
}

void Player::takeCard(Card* card) {
    card->Move(gameObject(), deck->position().xy(), true);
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
            bg->color = kSelectedPlate;
            text->color = {1, 1, 1, 1};
            break;
        case MarkTypes::Active:
            bg->color = oldTitleBgColor;
            text->color = {1, 235 / 255.0f, 4 / 255.0f, 1};
            break;
    }
}

void Player::refreshName() {
    if (!nameKey.empty()) playerName = Texts::get(nameKey);
    goName->GetComponent<Text>()->text = playerName;
}

void Player::rotateDeck(const CardList& ownPile) {
    showDeck1(true);
    Vec3 at = deck1->position();
    for (Card* c : ownPile) {
        c->Flip(true);
        c->Move(at.xy(), true);
    }
}
