#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One connection that carries whole text messages both ways (the online tables' WebSocket: one
// message a frame). The game sends texts, takes the texts that have arrived and reads the state;
// every call is made on the main thread, and an implementation never calls back into the game.
// One whose network runs on a thread of its own (the desktop's) hands what arrives over behind
// take() and state(); the page's runs on the browser's main loop; tests give a scripted one.
//
// A host makes its channels known with setOpener(); open() then makes one for a server address
// ("ws://HOST:PORT/PATH"). A channel does not reconnect: once Closed it stays closed, and the game
// opens a new one.
class MessageChannel {
public:
    enum class State { Connecting, Open, Closed };

    virtual ~MessageChannel() = default;
    // Sent in order once open (what is sent while connecting waits); dropped once closed.
    virtual void send(std::string text) = 0;
    // The messages that arrived since the last call, oldest first; those that arrived before the
    // channel closed are still taken.
    virtual std::vector<std::string> take() = 0;
    virtual State state() const = 0;
    // Why the channel closed, for the log; empty while it has not.
    virtual std::string closedWhy() const = 0;
    // Closes it (after what was sent); state() is Closed from now on.
    virtual void close() = 0;

    using Opener = std::function<std::unique_ptr<MessageChannel>(const std::string& url)>;
    static void setOpener(Opener opener);
    // None when this host has no way to open one.
    static std::unique_ptr<MessageChannel> open(const std::string& url);
};

}  // namespace platform
