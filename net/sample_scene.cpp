#include "net/sample_scene.h"

#include <utility>

#include "net/message.h"
#include "platform/engine/markup.h"
#include "platform/system/log.h"
#include "platform/system/log_line.h"
#include "platform/system/main_thread.h"

namespace net {
namespace {

const std::string FAILURE_COLOR = "#FF7A7A";

std::string failureText(const std::string& text) {
    return "<color=" + FAILURE_COLOR + ">" + text + "</color>";
}

// A peer's text as the screen shows it: on one line, and as it is, its markup not taken as ours.
std::string shownAsIs(const std::string& text) {
    return platform::escapeMarkup(platform::oneLogLine(text, 300));
}

}  // namespace

void SampleScene::Start() {
    self = this;
    status = gameObject()->Find("status")->GetComponent<platform::Text>();
    history = gameObject()->Find("logPanel/log")->GetComponent<platform::Text>();
    tcpClient = std::make_unique<GameTcpClient>(server, port);
    tcpClient->OnMessageReceived.subscribe(
        [this](const std::string& message) { onMessageReceived(message); });
    tcpClient->OnError.subscribe([this](const std::exception& e) { onError(e); });
    tcpClient->connect();
}

void SampleScene::Update() {
    if (tcpClient->isConnected())
        status->text = "<color=#7CE07C>Подключено</color> к " + server + ":" + std::to_string(port);
    else if (tcpClient->isConnecting())
        status->text = "Подключение к " + server + ":" + std::to_string(port) + "…";
    else
        status->text = failureText("Нет соединения") + (reconnecting ? ", повтор через 1,5 с" : "");
}

// Ends the reader and abandons a pending attempt before the screen goes; a pending reconnect
// ends with the screen's object.
void SampleScene::OnDestroy() {
    tcpClient.reset();
}

platform::ClickHandlers<SampleScene> SampleScene::clickHandlers() {
    return {{"onButtonClick", &SampleScene::onButtonClick}};
}

void SampleScene::onMessageReceived(const std::string& message) {
    messageLog.log("onMessageReceived", "onMessageReceived message:" + platform::oneLogLine(message));
    Message record = Message::fromJson(message);
    std::string line = record.login.empty() ? message : record.login + ": " + record.message;
    onMainThread([line](SampleScene& screen) { screen.show("Получено: " + shownAsIs(line)); });
}

void SampleScene::onError(const std::exception& e) {
    std::string text = e.what();
    platform::log("onError message:" + platform::oneLogLine(text));
    onMainThread([text](SampleScene& screen) {
        screen.show(failureText("Ошибка: " + shownAsIs(text)));
        screen.reconnectOnce();
    });
}

platform::Routine SampleScene::reconnect() {
    platform::WaitSeconds delay{RECONNECT_DELAY};
    co_await delay;
    reconnecting = false;
    tcpClient->connect();
}

void SampleScene::onButtonClick() {
    platform::log("onButtonClick");
    Message message("client", "TEST MESSAGE");
    std::string shown = tcpClient->isConnected() ? "Отправлено: " + message.message
                        : tcpClient->isConnecting() ? "В очереди до подключения: " + message.message
                                                    : "Не отправлено: нет соединения";
    tcpClient->sendMessage(message.toJson());
    show(shown);
}

// Runs at once on the main thread; from another thread, at the next frame if the screen still exists.
void SampleScene::onMainThread(std::function<void(SampleScene&)> work) {
    if (platform::isMainThread()) return work(*this);
    platform::postToMainThread([screen = self, work = std::move(work)] {
        if (screen) work(*screen);
    });
}

// A failed attempt is reported twice and a report may arrive late: one reconnect at a time, and
// none once connected again or while an attempt is under way.
void SampleScene::reconnectOnce() {
    if (reconnecting || tcpClient->isConnected() || tcpClient->isConnecting()) return;
    reconnecting = true;
    StartCoroutine(reconnect());
}

void SampleScene::show(std::string line) {
    shown.push_back(std::move(line));
    if (shown.size() > SHOWN_LINES) shown.pop_front();
    std::string text;
    for (const auto& entry : shown) text += (text.empty() ? "" : "\n") + entry;
    history->text = text;
}

}  // namespace net
