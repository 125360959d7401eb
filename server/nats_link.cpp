/*
 * Wraps one libnats connection and the JetStream context made from it, and ties both to the life
 * of the object. The constructor gathers options, connects and then opens the context, and check
 * turns a failed status into an exception. Incoming messages reach the handlers through a small
 * record for each subscription, which the library gets as a raw pointer.
 */
#include "server/nats_link.h"

#include <nats/nats.h>

#include <stdexcept>

namespace server {

struct NatsLink::Subscription {
    natsSubscription* sub = nullptr;
    std::function<void(const std::string&, std::string_view)> handler;
    // sub is still null when subscribing failed and the exception from check destroys the record.
    ~Subscription() {
        if (sub) {
            natsSubscription_Unsubscribe(sub);
            natsSubscription_Destroy(sub);
        }
    }
};

namespace {

void check(natsStatus status, const char* what) {
    if (status != NATS_OK) throw std::runtime_error(std::string(what) + ": " + natsStatus_GetText(status));
}

}  // namespace

NatsLink::NatsLink(const Settings& settings) : waitMs_(settings.waitMs) {
    natsOptions* options = nullptr;
    check(natsOptions_Create(&options), "NATS options");
    std::vector<const char*> urls;
    for (const std::string& u : settings.urls) urls.push_back(u.c_str());
    // After the first failure the remaining calls are skipped and s keeps that status, so options
    // is destroyed on either path before check can throw.
    natsStatus s = natsOptions_SetServers(options, urls.data(), int(urls.size()));
    if (s == NATS_OK) s = natsOptions_SetName(options, settings.name.c_str());
    // A node that stops answering is noticed after two pings, 0.25 s apart.
    if (s == NATS_OK) s = natsOptions_SetPingInterval(options, 250);
    if (s == NATS_OK) s = natsOptions_SetMaxPingsOut(options, 2);
    // Connecting may take twice as long as a request: 1000 ms with the default wait of 500.
    if (s == NATS_OK) s = natsOptions_SetTimeout(options, settings.waitMs * 2);
    // A negative number sets no limit, so the library goes on trying however long the cluster is
    // away.
    if (s == NATS_OK) s = natsOptions_SetMaxReconnect(options, -1);
    if (s == NATS_OK) s = natsOptions_SetReconnectWait(options, 100);
    if (s == NATS_OK) s = natsOptions_SetSendAsap(options, true);
    // Only the nodes it is given, the first first: a server cut off from those is cut off,
    // whatever else it hears of.
    if (s == NATS_OK) s = natsOptions_SetIgnoreDiscoveredServers(options, true);
    if (s == NATS_OK) s = natsOptions_SetNoRandomize(options, true);
    if (s == NATS_OK) s = natsConnection_Connect(&connection_, options);
    natsOptions_Destroy(options);
    check(s, "cannot reach NATS");
    jsOptions js;
    jsOptions_Init(&js);
    js.Wait = settings.waitMs;
    s = natsConnection_JetStream(&jetStream_, connection_, &js);
    if (s != NATS_OK) {
        // A constructor that throws gets no destructor call, so the connection has to be released
        // here.
        natsConnection_Destroy(connection_);
        check(s, "JetStream");
    }
}

NatsLink::~NatsLink() {
    // Subscriptions and the JetStream context were made from the connection, so they go before it.
    subscriptions_.clear();
    jsCtx_Destroy(jetStream_);
    natsConnection_Close(connection_);
    natsConnection_Destroy(connection_);
}

bool NatsLink::connected() const {
    return natsConnection_Status(connection_) == NATS_CONN_STATUS_CONNECTED;
}

uint64_t NatsLink::reconnects() const {
    natsStatistics* stats = nullptr;
    uint64_t count = 0;
    // A failure leaves the count at 0, so 0 can also mean that there were no statistics to read.
    if (natsStatistics_Create(&stats) == NATS_OK && natsConnection_GetStats(connection_, stats) == NATS_OK)
        natsStatistics_GetCounts(stats, nullptr, nullptr, nullptr, nullptr, &count);
    natsStatistics_Destroy(stats);
    return count;
}

void NatsLink::publish(const std::string& subject, std::string_view data) {
    natsConnection_Publish(connection_, subject.c_str(), data.data(), int(data.size()));
}

void NatsLink::subscribe(const std::string& subject,
                         std::function<void(const std::string&, std::string_view)> handler) {
    auto sub = std::make_unique<Subscription>();
    sub->handler = std::move(handler);
    check(natsConnection_Subscribe(
              &sub->sub, connection_, subject.c_str(),
              [](natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
                  auto* self = static_cast<Subscription*>(closure);
                  // The view points into msg, which is destroyed right after the call; a handler
                  // that needs the bytes later has to copy them.
                  self->handler(natsMsg_GetSubject(msg),
                                std::string_view(natsMsg_GetData(msg), size_t(natsMsg_GetDataLength(msg))));
                  natsMsg_Destroy(msg);
              },
              sub.get()),
          "NATS subscription");
    // The vector may move its pointers as it grows, but the record they point to keeps the address
    // that the library holds.
    subscriptions_.push_back(std::move(sub));
}

}  // namespace server
