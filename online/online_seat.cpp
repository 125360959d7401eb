/*
 * Drives one person's seat as a state machine that moves on only when poll is called. A poll
 * handles the texts that have arrived, then deals with a connection that closed or took too long
 * to open, then opens the next one if it is due. A new connection starts with one request: resume
 * if a token is known, otherwise create or join. The "seated" answer brings the code and token
 * that later connections use to come back.
 */
#include "online/online_seat.h"

#include <utility>
#include <vector>

#include "online/address_list.h"
#include "online/protocol.h"
#include "platform/system/json.h"
#include "platform/system/log.h"

namespace online {

OnlineSeat::OnlineSeat(Ask ask)
    : ask_(std::move(ask)), code_(ask_.code), token_(ask_.token), urls_(addressList(ask_.url)) {}

void OnlineSeat::poll(double now) {
    if (link_ == Link::Refused || link_ == Link::Left) return;
    if (channel_) {
        for (const std::string& text : channel_->take()) receive(text, now);
        using State = platform::MessageChannel::State;
        // receive may have dropped the channel on a refusal, so it is tested again here and below.
        if (channel_ && channel_->state() == State::Connecting && now >= openBy_) channel_->close();
        if (channel_ && channel_->state() == State::Closed) {
            platform::log("online: the connection closed: " + channel_->closedWhy());
            channel_.reset();
            if (link_ == Link::Seated) {
                // Straight on to the next server, which may have the table already.
                link_ = Link::Away;
                awaySince_ = now;
                retryAt_ = now;
            } else {
                // Away since 100, a connection lost at 120 is retried at 120.25 and one lost at
                // 140 at 141. Before the first seat the slower pace applies.
                bool quick = link_ == Link::Away && now - awaySince_ < kQuickRetryFor;
                retryAt_ = now + (quick ? kQuickRetrySeconds : kRetrySeconds);
            }
        }
    }
    // A refusal read in this same poll also leaves no channel, hence the second look at the link.
    if (!channel_ && link_ != Link::Refused && now >= retryAt_) open(now);
}

void OnlineSeat::open(double now) {
    // The && skips the count once a token is known, so coming back is tried without limit; without
    // a token the sixth call gives up.
    if ((token_.empty() && ++tries_ > kFirstTries) || urls_.empty()) {
        link_ = Link::Refused;
        failure_ = "no_server";
        return;
    }
    // Goes round the list: with 3 addresses the fourth connection uses the first again.
    channel_ = platform::MessageChannel::open(urls_[next_++ % urls_.size()]);
    if (!channel_) {
        link_ = Link::Refused;
        failure_ = "no_server";
        return;
    }
    openBy_ = now + kOpenSeconds;
    if (!token_.empty())
        send(resumeRequest(code_, token_));
    else if (ask_.create)
        send(createRequest(ask_.deck, ask_.players, ask_.name, std::nullopt));
    else
        send(joinRequest(code_, ask_.name));
}

void OnlineSeat::receive(const std::string& text, double now) {
    platform::JsonParse parse = platform::JsonParse::of(text);
    const platform::JsonNode& root = parse.root;
    if (!root.isObject() || root.member("v").getInt() != kProtocolVersion) return;
    std::string type = root.member("type").getString();
    if (type == "seated") {
        code_ = root.member("code").getString();
        token_ = root.member("token").getString();
        seat_ = root.member("seat").getInt();
        link_ = Link::Seated;
    } else if (type == "error") {
        std::string why = root.member("error").getString();
        platform::log("online: refused: " + why);
        // Once seated, an error only sets a flag for the screen to collect; the seat and the
        // connection stay.
        if (link_ == Link::Seated) {
            refused_ = true;
        } else if (why == "rate_limited") {
            if (channel_) channel_->close();  // asked again on a new connection, a little later
        } else {
            link_ = Link::Refused;
            failure_ = why;
            channel_.reset();
        }
    } else if (type == "update") {
        Update u;
        if (!readUpdate(root, u)) return;
        // The view jumps to the newest state while older updates still wait in the queue. It is
        // copied before u is moved away.
        view_ = u.view;
        viewAt_ = now;
        updates_.push_back(std::move(u));
    }
}

std::optional<Update> OnlineSeat::nextUpdate() {
    if (updates_.empty()) return std::nullopt;
    Update u = std::move(updates_.front());
    updates_.pop_front();
    return u;
}

void OnlineSeat::send(std::string text) {
    if (channel_) channel_->send(std::move(text));
}

void OnlineSeat::start() {
    send(startRequest());
}
void OnlineSeat::reveal() {
    send(revealRequest());
}
void OnlineSeat::move(bool drawn, int to) {
    send(moveRequest(view_.turn, drawn, to));
}
void OnlineSeat::turnOver() {
    send(turnOverRequest(view_.turn));
}
void OnlineSeat::leave() {
    // The connection stays until the seat goes, so that the request reaches the server.
    send(leaveRequest());
    // From here on poll returns at once, so the channel is neither read nor replaced.
    link_ = Link::Left;
}

}  // namespace online
