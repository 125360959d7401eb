#pragma once
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/game_tcp_client.h"
#include "platform/engine/click_handlers.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

namespace net {

// The TCP test screen: connects to a server on this machine when it starts, shows whether it is
// connected and the last messages and failures, connects again 1.5 s after a failure and sends a
// test message when its button is pressed.
class SampleScene : public platform::Component {
public:
    static constexpr double RECONNECT_DELAY = 1.5;  // seconds
    static constexpr std::size_t SHOWN_LINES = 10;

    std::string server = "127.0.0.1";
    int port = 5000;
    LogRate messageLog;  // outlives the client, whose reader thread writes to it
    std::unique_ptr<GameTcpClient> tcpClient;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static platform::ClickHandlers<SampleScene> clickHandlers();

    // The client's handlers, on whichever thread raises them; the screen itself changes on the main one.
    void onMessageReceived(const std::string& message);
    void onError(const std::exception& e);
    platform::Routine reconnect();
    void onButtonClick();

private:
    void onMainThread(std::function<void(SampleScene&)> work);
    void reconnectOnce();
    void show(std::string line);

    platform::Ref<SampleScene> self;
    platform::Text* status = nullptr;
    platform::Text* history = nullptr;
    std::deque<std::string> shown;
    bool reconnecting = false;
};

}  // namespace net
