#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct __natsConnection;
struct __jsCtx;
struct __natsSubscription;

namespace server {

// One server's connection to the NATS cluster (libnats): it reconnects by itself, notices a lost
// node within a second (fast pings), and gives up any request after a short wait, so that a
// server cut off from the cluster stops instead of hanging.
class NatsLink {
public:
    struct Settings {
        std::vector<std::string> urls;  // nats://HOST:PORT of the nodes
        std::string name;               // of this server, as the cluster lists its clients
        int waitMs = 500;               // for any answer of the cluster
    };
    // Throws std::runtime_error when no node answers.
    explicit NatsLink(const Settings& settings);
    ~NatsLink();
    NatsLink(const NatsLink&) = delete;
    NatsLink& operator=(const NatsLink&) = delete;

    bool connected() const;
    // How often the connection was lost and made again so far.
    uint64_t reconnects() const;
    __natsConnection* connection() const { return connection_; }
    __jsCtx* jetStream() const { return jetStream_; }
    int waitMs() const { return waitMs_; }

    void publish(const std::string& subject, std::string_view data);
    // Hands every message on `subject` to `handler`, on a thread of the client library.
    void subscribe(const std::string& subject,
                   std::function<void(const std::string& subject, std::string_view data)> handler);

private:
    struct Subscription;
    __natsConnection* connection_ = nullptr;
    __jsCtx* jetStream_ = nullptr;
    int waitMs_;
    std::vector<std::unique_ptr<Subscription>> subscriptions_;
};

}  // namespace server
