// «Играть с друзьями» in the menu: the name asked once and kept, a table created or joined by its
// code, what is typed checked as it comes.
#include "screens/friends_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/settings.h"
#include "online/kept_seat.h"
#include "platform/engine/markup.h"
#include "platform/system/json.h"
#include "platform/system/message_channel.h"
#include "platform/system/online_host.h"
#include "screens/text_entry.h"
#include "screens_fixture.h"
#include "table/online_table.h"
#include "table/register.h"

using namespace platform;

namespace {

TEST(TextEntry, TakesWhatTheLineAdmitsUpToItsLengthAndBackspaceTakesAWholeCharacter) {
    struct Case {
        const char* what;
        TextEntry::Admit admits;
        int max;
        const char* typed;
        int backspaces;
        const char* line;
    } cases[] = {
        {"a name as typed", TextEntry::printable, 16, "<b>Аня</b>", 0, "<b>Аня</b>"},
        {"a name of 16 at most", TextEntry::printable, 16, "Александра Марина", 0, "Александра Марин"},
        {"no controls", TextEntry::printable, 16, "A\tn\x7fn", 0, "Ann"},
        {"a Cyrillic letter taken back whole", TextEntry::printable, 16, "Аня", 1, "Ан"},
        {"backspace on nothing", TextEntry::printable, 16, "", 2, ""},
        {"broken UTF-8 stops", TextEntry::printable, 16, "ab\xc3", 0, "ab"},
        {"a code in capitals", TextEntry::codeSymbol, 9, "abc def-gh2", 0, "ABCDEFGH2"},
        {"no look-alikes", TextEntry::codeSymbol, 9, "0O1IL2", 0, "2"},
        {"nine symbols at most", TextEntry::codeSymbol, 9, "ABCDEFGH23", 0, "ABCDEFGH2"},
        {"no letters of other scripts", TextEntry::codeSymbol, 9, "АВС", 0, ""},
    };
    for (const Case& c : cases) {
        TextEntry entry(c.max, c.admits);
        entry.type(c.typed);
        for (int i = 0; i < c.backspaces; ++i) entry.backspace();
        EXPECT_EQ(entry.text(), c.line) << c.what;
    }
}

// The channel of the table the panel opens: it only records what the table asks.
class RecordingChannel : public MessageChannel {
public:
    explicit RecordingChannel(std::vector<std::string>& sent) : sent_(sent) {}
    void send(std::string text) override { sent_.push_back(std::move(text)); }
    std::vector<std::string> take() override { return {}; }
    State state() const override { return State::Open; }
    std::string closedWhy() const override { return ""; }
    void close() override {}

private:
    std::vector<std::string>& sent_;
};

class FriendsPanelTest : public ScreensTest {
protected:
    FriendsPanelTest() {
        registerTableComponents();
        MessageChannel::setOpener([this](const std::string& url) {
            urls.push_back(url);
            return std::make_unique<RecordingChannel>(sent);
        });
        start("Menu");
    }
    ~FriendsPanelTest() override { MessageChannel::setOpener(nullptr); }

    FriendsPanel* panel() { return FindObject("friends")->GetComponent<FriendsPanel>(); }
    // A closed panel is not found.
    bool panelOpen() { return FindObject("friends") && panel()->isOpen(); }
    void type(const std::string& text) {
        engine.input.queueText(text);
        frames(2);
    }
    // The table scene has opened and asked the server; what it asked first.
    JsonNode firstRequest() {
        EXPECT_TRUE(runUntil([&] { return !sent.empty(); }, 10));
        return JsonParse::of(sent.empty() ? "" : sent.front()).root;
    }

    std::vector<std::string> sent, urls;
};

TEST_F(FriendsPanelTest, TheNameIsAskedOnceThenATableOfTheChosenDeckAndSeatsIsCreated) {
    click("Canvas/btnFriends");
    ASSERT_TRUE(panel()->isOpen());
    EXPECT_EQ(panel()->message(), Texts::get("friends.askName"));
    click("friends/box/btnCreate");  // no name yet: nothing opens
    EXPECT_TRUE(panel()->isOpen());
    type("<b>Аня</b>");
    EXPECT_EQ(text("friends/box/name/label"), escapeMarkup("<b>Аня</b>") + "|");
    click("friends/box/deck36");
    click("friends/box/seats3");
    EXPECT_EQ(lit("friends/box/deck36"), 1);
    EXPECT_EQ(lit("friends/box/seats3"), 1);
    click("friends/box/btnCreate");
    EXPECT_EQ(Settings::load().displayName, "<b>Аня</b>");
    JsonNode create = firstRequest();
    EXPECT_EQ(create.member("type").getString(), "create");
    EXPECT_EQ(create.member("deck").getInt(), 36);
    EXPECT_EQ(create.member("seats").getInt(), 3);
    EXPECT_EQ(create.member("name").getString(), "<b>Аня</b>");
    EXPECT_EQ(urls.front(), Settings::load().serverUrl);
    // The next time the name is there, and not asked for.
    start("Menu");
    click("Canvas/btnFriends");
    EXPECT_EQ(panel()->name(), "<b>Аня</b>");
    EXPECT_EQ(panel()->message(), "");
}

TEST_F(FriendsPanelTest, ATableIsJoinedByItsCodeAsTypedAndAWrongCodeIsSaid) {
    Settings::storeDisplayName("Бо");
    Settings::storeServerUrl("ws://127.0.0.1:9/");
    click("Canvas/btnFriends");
    click("friends/box/code");
    type("abc de");
    click("friends/box/btnJoin");
    EXPECT_EQ(panel()->message(), Texts::get("friends.badCode"));
    EXPECT_TRUE(panel()->isOpen());
    type("f-gh2");
    EXPECT_EQ(text("friends/box/code/label"), "ABC DEF GH2|");
    pressKey(KeyCode::Return);
    JsonNode join = firstRequest();
    EXPECT_EQ(join.member("type").getString(), "join");
    EXPECT_EQ(join.member("code").getString(), "ABCDEFGH2");
    EXPECT_EQ(join.member("name").getString(), "Бо");
    EXPECT_EQ(urls.front(), "ws://127.0.0.1:9/");
}

// A seat kept at a table of the server asked is offered back: its code stands typed in, and «Войти»
// asks for the seat with its token; one kept on another server is not.
TEST_F(FriendsPanelTest, ASeatKeptOnThisServerIsOfferedBackAndJoiningResumesIt) {
    Settings::storeDisplayName("Бо");
    Settings::storeServerUrl("ws://127.0.0.1:9/");
    ASSERT_TRUE((online::KeptSeat{"ws://elsewhere:9/", "ABCDEFGH2", "t0"}.save()));
    click("Canvas/btnFriends");
    EXPECT_EQ(text("friends/box/code/label"), "");
    EXPECT_EQ(panel()->message(), "");
    ASSERT_TRUE((online::KeptSeat{"ws://127.0.0.1:9/", "ABCDEFGH2", "t1"}.save()));
    start("Menu");
    click("Canvas/btnFriends");
    EXPECT_EQ(text("friends/box/code/label"), "ABC DEF GH2");
    EXPECT_EQ(panel()->message(), Texts::get("friends.keptSeat"));
    click("friends/box/btnJoin");
    JsonNode resume = firstRequest();
    EXPECT_EQ(resume.member("type").getString(), "resume");
    EXPECT_EQ(resume.member("code").getString(), "ABCDEFGH2");
    EXPECT_EQ(resume.member("token").getString(), "t1");
    std::filesystem::remove(online::KeptSeat::path());
}

// The page names its own server and, for a link to a table, that table's code.
TEST_F(FriendsPanelTest, ALinkOpensJoiningItsTableOnceAndTheServerTheHostNamesIsAsked) {
    struct Case {
        const char* what;
        const char* room;
        bool opens;
        const char* code;
    } cases[] = {
        {"what is no code", "<b>x</b>", true, ""},
        {"no table named", "", false, ""},
        {"a link to a table", "abc-def-gh2", true, "ABC DEF GH2"},
    };
    Settings::storeDisplayName("Бо");
    for (const Case& c : cases) {
        OnlineHost::set("wss://example.org/ws", "https://example.org/?room=x", c.room);
        start("Menu");
        EXPECT_EQ(panelOpen(), c.opens) << c.what;
        if (!c.opens) continue;
        EXPECT_EQ(text("friends/box/code/label"), c.code) << c.what;
    }
    // The last one joins through the page's own server; back in the menu, it is not opened again.
    click("friends/box/btnJoin");
    EXPECT_EQ(firstRequest().member("code").getString(), "ABCDEFGH2");
    EXPECT_EQ(urls.front(), "wss://example.org/ws");
    start("Menu");
    EXPECT_FALSE(panelOpen());
    OnlineHost::set("", "", "");
}

}  // namespace
