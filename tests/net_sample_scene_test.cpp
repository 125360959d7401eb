/*
 * Drives the sample network screen through real loopback connections: refusals, messages, a
 * closing peer, the send button and leaving the screen. The client works on a thread of its own
 * and posts what happens to the main thread, where the next engine step shows it in the labels.
 * The tests therefore first wait for the log or the recorder, then step the engine, then read the
 * screen. Engine time moves only through step() and runFor(), so the reconnect delay is passed
 * without real waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/message.h"
#include "net/register.h"
#include "net/sample_scene.h"
#include "platform/engine/markup.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"
#include "support/engine_fixture.h"
#include "support/net_client_recorder.h"
#include "support/net_test_server.h"

using net_test::frame;
using net_test::Peer;

namespace {

constexpr double FRAME = 1.0 / 60;
// The UTF-8 byte order mark, which the client sends once, ahead of its first line.
const std::string BOM = "\xEF\xBB\xBF";
// What one refused attempt logs, in order. The failed connect and the failed opening of the stream
// are each reported, so a refusal brings reports in pairs.
const std::vector<std::string> REFUSED_CYCLE = {
    "call connect", "call ConnectCallback",
    "call error",   "onError message:connect: Connection refused",
    "call error",   "onError message:open stream: Transport endpoint is not connected",
};

// Returns the lines that end in a newline and drops any text after the last one, so a message sent
// without its newline would be missing from the count.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

class NetSampleSceneTest : public EngineTest {
protected:
    NetSampleSceneTest() { registerNetComponents(); }
    // The screen's client goes before the recorder listening to it.
    ~NetSampleSceneTest() override { engine.world.unloadScene(); }

    // Opens the screen against a port on 127.0.0.1 and runs its first frame, which connects.
    net::SampleScene& open(int port) {
        engine.loadScene("SampleScene");
        screen = platform::FindObject("Canvas")->GetComponent<net::SampleScene>();
        // Set between loading and the first step, because that step connects; set any later, the
        // first attempt would go to another port.
        screen->port = port;
        engine.step(FRAME);
        return *screen;
    }

    // A press and release on the send button, a frame each.
    void clickSend() {
        platform::Vec2 at = platform::FindObject("Canvas/sendButton")->position().xy();
        engine.input.queueMouseButton(0, true, at);
        engine.input.queueMouseButton(0, false, at);
        engine.step(FRAME);
        engine.step(FRAME);
    }

    // The log lines from the last `line` on, without the reader's "call getMessage", which may come
    // at any moment before the reader has been stopped.
    std::vector<std::string> linesFromLast(const std::string& line) const {
        auto all = logged.lines();
        std::erase(all, "call getMessage");
        // The index is tested before it is lowered, so the unsigned value runs from the last line
        // down to 0 without wrapping.
        for (auto i = all.size(); i-- > 0;)
            if (all[i] == line) return {all.begin() + static_cast<std::ptrdiff_t>(i), all.end()};
        return {};
    }

    // Waits until `count` failure reports have been logged by the screen (they come from the
    // connection's thread).
    bool reportsLogged(int count) const {
        // The count runs from the last logged.clear(), so a test that does not clear asks for 2,
        // 4, 6 and 8 as the refusals add up.
        return net_test::eventually([&] {
            int reports = 0;
            for (const auto& line : logged.lines()) reports += line.rfind("onError message:", 0) == 0;
            return reports >= count;
        });
    }

    std::string label(const char* path) const {
        return platform::FindObject(path)->GetComponent<platform::Text>()->text;
    }

    // A destructor's body runs before the members are destroyed, so the scene and its client are
    // unloaded while this recorder still exists.
    net_test::ClientRecorder events;
    // Belongs to the loaded scene: open() sets it anew, and it must not be used once that scene is
    // gone.
    net::SampleScene* screen = nullptr;
};

TEST_F(NetSampleSceneTest, RefusedConnectionIsReportedTwiceAndRetriedOnce1Point5SecondsLater) {
    net_test::RefusingPort refusing;
    open(refusing.port());
    ASSERT_TRUE(reportsLogged(2));
    // The client is constructed once and reused for the retries, so later rounds add the cycle
    // without this line.
    std::vector<std::string> expected = {"call GameTcpClient"};
    expected.insert(expected.end(), REFUSED_CYCLE.begin(), REFUSED_CYCLE.end());
    EXPECT_EQ(logged.lines(), expected);

    engine.step(FRAME);  // the reports come to the main thread, which reconnects 1.5 s from now
    EXPECT_NE(label("Canvas/status").find("Нет соединения"), std::string::npos);
    EXPECT_NE(label("Canvas/status").find("повтор"), std::string::npos);
    EXPECT_NE(label("Canvas/logPanel/log").find("Connection refused"), std::string::npos);
    EXPECT_NE(label("Canvas/logPanel/log").find("not connected"), std::string::npos);
    // Stops just short of the delay to show that nothing happens early; the next 0.01 s completes
    // it and starts the second attempt.
    engine.step(net::SampleScene::RECONNECT_DELAY - 0.01);
    EXPECT_EQ(logged.lines(), expected);
    engine.step(0.01);
    ASSERT_TRUE(reportsLogged(4));
    expected.insert(expected.end(), REFUSED_CYCLE.begin(), REFUSED_CYCLE.end());
    EXPECT_EQ(logged.lines(), expected);

    // Two more refusals: the single step brings the pair of reports to the main thread, which
    // starts the delay, and the run lets it pass. With the first connect and the earlier retry
    // that makes four.
    for (int reports = 6; reports <= 8; reports += 2) {
        engine.step(FRAME);
        engine.runFor(net::SampleScene::RECONNECT_DELAY, 0.25);
        ASSERT_TRUE(reportsLogged(reports));
    }
    EXPECT_EQ(logged.count("call connect"), 4);  // one reconnect per refusal, not one per report
}

TEST_F(NetSampleSceneTest, ShowsMessagesAndReconnectsAfterThePeerCloses) {
    net_test::Server server;
    open(server.port());
    events.listen(*screen->tcpClient);
    // A listening loopback server may complete the connect before the first frame shows the attempt.
    const std::string first = label("Canvas/status");
    EXPECT_TRUE(first.rfind("Подключение к 127.0.0.1", 0) == 0 ||
                first.find("Подключено") != std::string::npos)
        << first;
    Peer peer = server.accept();
    ASSERT_TRUE(peer.valid());
    // The server may accept before the client has noted its own connection, so the client's state
    // is awaited separately.
    ASSERT_TRUE(net_test::eventually([&] { return screen->tcpClient->isConnected(); }));
    engine.step(FRAME);
    EXPECT_NE(label("Canvas/status").find("Подключено"), std::string::npos);

    const std::string json = net::Message("server", "Привет").toJson();
    // Two frames in one send; the one that is not JSON is shown as raw text and does not end the
    // connection.
    ASSERT_TRUE(peer.send(frame(json) + frame("not json")));
    ASSERT_TRUE(events.waitForMessages(2));
    engine.step(FRAME);
    EXPECT_TRUE(logged.contains("onMessageReceived message:" + json));
    EXPECT_NE(label("Canvas/logPanel/log").find("Получено: server: Привет\nПолучено: not json"),
              std::string::npos);

    peer.close();
    ASSERT_TRUE(events.waitForErrors(1));
    engine.step(FRAME);
    EXPECT_FALSE(events.errors()[0].onMainThread);
    EXPECT_NE(label("Canvas/status").find("повтор"), std::string::npos);
    // Still the first connect: the close has been reported and shown, but the retry waits for the
    // delay.
    EXPECT_EQ(logged.count("call connect"), 1);
    engine.runFor(net::SampleScene::RECONNECT_DELAY);
    EXPECT_EQ(logged.count("call connect"), 2);
    Peer again = server.accept();
    EXPECT_TRUE(again.valid());
    EXPECT_TRUE(net_test::eventually([&] { return screen->tcpClient->isConnected(); }));
}

// A peer's text can neither forge log lines nor take over the screen with its markup.
TEST_F(NetSampleSceneTest, PeerTextIsLoggedOnOneLineAndShownAsItIs) {
    net_test::Server server;
    open(server.port());
    events.listen(*screen->tcpClient);
    Peer peer = server.accept();
    ASSERT_TRUE(net_test::eventually([&] { return screen->tcpClient->isConnected(); }));
    // Holds a fully transparent colour tag, a newline that would begin a log line of its own, an
    // escape sequence that clears a terminal, and a byte that is not valid UTF-8.
    const std::string hostile = "<color=#00000000>hidden\nError: forged\x1B[2J\xFF";
    const std::string json = net::Message("<b>", "</color>" + hostile).toJson();
    ASSERT_TRUE(peer.send(frame(hostile) + frame(json) + frame("after")));
    ASSERT_TRUE(events.waitForMessages(3));
    engine.step(FRAME);

    // The newline and the escape character become visible text and the invalid byte becomes the
    // replacement character, while the tag stays as it was.
    const std::string escaped = "<color=#00000000>hidden\\nError: forged\\x1B[2J\uFFFD";
    EXPECT_TRUE(logged.contains("onMessageReceived message:" + escaped));
    // contains() compares whole lines here, since these words do occur inside the escaped line.
    EXPECT_FALSE(logged.contains("Error: forged"));
    // The label goes through the markup parser to see what it would display: each run must stay
    // white and not bold, and the runs joined must give the peer's text with its tags still
    // readable.
    auto runs = platform::parseMarkup(label("Canvas/logPanel/log"), platform::Color::white());
    std::string shown;
    for (const auto& run : runs) {
        EXPECT_EQ(run.color, platform::Color::white()) << run.text;
        EXPECT_FALSE(run.bold) << run.text;
        shown += run.text;
    }
    EXPECT_EQ(shown, "Получено: " + escaped + "\nПолучено: <b>: </color>" + escaped + "\nПолучено: after");
}

TEST_F(NetSampleSceneTest, ButtonSendsTheTestMessageAsALineAfterOneByteOrderMark) {
    net_test::Server server;
    open(server.port());
    events.listen(*screen->tcpClient);
    Peer peer = server.accept();
    ASSERT_TRUE(peer.valid());
    clickSend();
    clickSend();
    const auto sample = net::Message("client", "TEST MESSAGE").toJson();
    // The sample serves for its length alone: its time has as many digits as the times sent.
    // Expected are the mark, then two messages with a newline each.
    const std::string bytes = peer.receive(BOM.size() + 2 * (sample.size() + 1));
    ASSERT_EQ(bytes.substr(0, BOM.size()), BOM);
    const auto lines = splitLines(bytes.substr(BOM.size()));
    ASSERT_EQ(lines.size(), 2u);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (const auto& line : lines) {
        const auto message = net::Message::fromJson(line);
        EXPECT_EQ(message.login, "client");
        EXPECT_EQ(message.message, "TEST MESSAGE");
        EXPECT_NEAR(static_cast<double>(message.time), static_cast<double>(now), 60);
        // Writing the parsed message out again must give the same text, so the line holds nothing
        // that parsing dropped.
        EXPECT_EQ(message.toJson(), line);
    }
    EXPECT_EQ(logged.count("onButtonClick"), 2);
    EXPECT_TRUE(events.errors().empty());
}

TEST_F(NetSampleSceneTest, ButtonAfterARefusalSendsAndReportsNothing) {
    net_test::RefusingPort refusing;
    open(refusing.port());
    ASSERT_TRUE(reportsLogged(2));
    // Removes the refusal's lines. The click takes two frames, far less than the reconnect delay,
    // so no retry gets into the log.
    logged.clear();
    clickSend();
    const auto lines = logged.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "onButtonClick");
    EXPECT_EQ(
        lines[1].rfind("call sendMessage: {\"login\":\"client\",\"message\":\"TEST MESSAGE\",\"time\":", 0),
        0u);
    EXPECT_NE(label("Canvas/logPanel/log").find("Не отправлено"), std::string::npos);
}

// Leaving ends the reader and any attempt at once; reports still on their way to the main thread
// and a pending reconnect come to nothing.
TEST_F(NetSampleSceneTest, LeavingTheScreenEndsItsConnectionAndPendingWork) {
    // After a refusal the last three states follow one another: reports posted but not handled,
    // then handled with the delay running, then a retry under way.
    enum class State { Connected, ReportsOnTheirWay, ReconnectPending, AttemptPending };
    enum class Leave { Destroy, LoadAnotherScene };
    const struct {
        State state;
        Leave leave;
    } cases[] = {
        {State::Connected, Leave::Destroy},         {State::Connected, Leave::LoadAnotherScene},
        {State::ReportsOnTheirWay, Leave::Destroy}, {State::ReportsOnTheirWay, Leave::LoadAnotherScene},
        {State::ReconnectPending, Leave::Destroy},  {State::ReconnectPending, Leave::LoadAnotherScene},
        {State::AttemptPending, Leave::Destroy},    {State::AttemptPending, Leave::LoadAnotherScene},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", leave " << int(c.leave));
        // Earlier cases have logged reports of their own, which reportsLogged() would otherwise
        // count.
        logged.clear();
        net_test::Server server;
        net_test::RefusingPort refusing;
        net_test::StalledServer stalled;
        Peer peer;
        net_test::ClientRecorder recorder;
        if (c.state == State::Connected) {
            open(server.port());
            recorder.listen(*screen->tcpClient);
            peer = server.accept();
            ASSERT_TRUE(peer.valid());
            ASSERT_TRUE(peer.send(frame("on its way")));
            ASSERT_TRUE(recorder.waitForMessages(1));  // posted, not yet shown
        } else {
            open(refusing.port());
            ASSERT_TRUE(reportsLogged(2));  // posted, not yet handled
            // Listening starts after the refusal has been reported, so the recorder stays empty
            // unless something is reported later.
            recorder.listen(*screen->tcpClient);
        }
        if (c.state == State::ReconnectPending || c.state == State::AttemptPending) engine.step(FRAME);
        if (c.state == State::AttemptPending) {
            // Points the retry at the stalled server and gives it a long timeout, so that the
            // attempt is still open when the screen is left.
            screen->tcpClient->PORT = stalled.server.port();
            screen->tcpClient->CONNECT_TIMEOUT = 60000;
            engine.runFor(net::SampleScene::RECONNECT_DELAY);
            ASSERT_TRUE(screen->tcpClient->isConnecting());
        }

        if (c.leave == Leave::Destroy) {
            platform::Destroy(platform::FindObject("Canvas"));
        } else {
            // Scene Two is loaded from the test data; the root is put back because the next case
            // opens SampleScene again.
            platform::Resources::setRoot(LOMIRKA_TEST_DATA);
            engine.loadScene("Two");
            platform::Resources::setRoot(LOMIRKA_RESOURCES);
        }
        EXPECT_EQ(linesFromLast("call stop"), (std::vector<std::string>{"call stop", "call close"}));
        if (c.state == State::Connected) {
            EXPECT_TRUE(peer.closedByClient());
        }
        // Long enough for a leftover retry to run; it would log its connect after the stop and
        // close lines and fail the comparison.
        engine.runFor(2 * net::SampleScene::RECONNECT_DELAY);
        EXPECT_EQ(linesFromLast("call stop"), (std::vector<std::string>{"call stop", "call close"}));
        EXPECT_TRUE(recorder.errors().empty());
    }
}
