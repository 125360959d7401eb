#pragma once
#include <functional>
#include <string>
#include <string_view>

// What a person types into one line: the typed characters each checked by `admits` (and put in
// the form it gives), at most `maxChars` of them (UTF-8 characters), Backspace taking the last.
class TextEntry {
public:
    // The character (one UTF-8 sequence) as the line keeps it; empty: it is not taken.
    using Admit = std::function<std::string(std::string_view character)>;
    TextEntry(int maxChars, Admit admits) : maxChars_(maxChars), admits_(std::move(admits)) {}

    void type(std::string_view text);
    void backspace();
    void set(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }

    // Printable characters, no control ones: a display name.
    static std::string printable(std::string_view character);
    // The table code's symbols, in capitals; spaces and dashes are passed over.
    static std::string codeSymbol(std::string_view character);

private:
    int chars() const;
    int maxChars_;
    Admit admits_;
    std::string text_;
};
