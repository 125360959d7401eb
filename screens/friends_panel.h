#pragma once
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "screens/text_entry.h"

// «Играть с друзьями», opened from the menu: the person's display name (asked the first time,
// kept in the settings), «Создать стол» with its deck and seats, and «Войти по коду» with the code
// typed; either opens the table scene at that online table on the server of the settings. A
// field takes the keyboard's typing once pressed; Return in it does what its button does.
class FriendsPanel : public platform::Component {
public:
    platform::CanvasGroup* canvasGroup = nullptr;
    int deck = 52;
    int seats = 4;

    void Awake() override;
    void Update() override;
    static platform::ClickHandlers<FriendsPanel> clickHandlers();

    void show(bool flag);
    // Opened with a table's code typed in, as a link to that table asks.
    void showWithCode(const std::string& code);
    bool isOpen() const { return gameObject()->activeSelf(); }
    void close();

    void onNameClick();
    void onCodeClick();
    void onDeckClick(int value);
    void onSeatsClick(int value);
    void onCreateClick();
    void onJoinClick();
    void onCloseClick();
    void onBoxClick() {}

    const std::string& name() const { return name_.text(); }
    const std::string& code() const { return code_.text(); }
    const std::string& message() const;

private:
    enum class Field { None, Name, Code };
    static std::string serverUrl();
    void focus(Field field);
    void askHost(TextEntry& entry, const char* question);
    void refresh();
    // The name typed is kept; false (and a message saying so) when there is none yet.
    bool keepName();
    void say(const char* key);
    TextEntry name_{16, TextEntry::printable};
    TextEntry code_{9, TextEntry::codeSymbol};
    Field focused_ = Field::None;
};
