#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/table_view.h"
#include "platform/system/message_channel.h"

namespace online {

// A person's seat at an online table, over a message channel and apart from the screen: it
// creates or joins the table (or comes back to the seat with its token), keeps the server's
// updates for the table to show in order, sends the person's requests, and, when the connection
// is lost, comes back to the seat through the next server of its list at once, then through each
// in turn, quickly for as long as a server's tables take to move to another, then at a slower
// pace. Times are seconds on the caller's clock.
class OnlineSeat {
public:
    struct Ask {
        std::string url;  // or several, separated by commas or blanks, tried in turn
        bool create = false;
        int deck = 52;
        int players = 4;
        std::string code;   // join: the table's code
        std::string token;  // with `code`: come back to that seat
        std::string name;
    };
    enum class Link : uint8_t { Connecting, Seated, Away, Refused, Left };
    static constexpr double kRetrySeconds = 1;
    static constexpr int kFirstTries = 5;  // before the first seat, tries to reach a server
    // Away from the seat: the tries come this often for this long, then every kRetrySeconds.
    static constexpr double kQuickRetrySeconds = 0.25;
    static constexpr double kQuickRetryFor = 30;
    // A connection not open by then (a machine gone answers nothing) is given up for the next
    // server; long enough for a slow network's handshakes.
    static constexpr double kOpenSeconds = 10;

    explicit OnlineSeat(Ask ask);

    // Reads what has arrived and opens a new connection when one is due.
    void poll(double now);

    const std::string& url() const { return ask_.url; }
    Link link() const { return link_; }
    // Why the seat was refused (the server's refusal, or no server).
    const std::string& failure() const { return failure_; }
    const std::string& code() const { return code_; }
    const std::string& token() const { return token_; }
    int seat() const { return seat_; }
    bool host() const { return seat_ && view_.host == seat_; }
    // The table as the latest update had it, and when that came.
    const TableView& view() const { return view_; }
    double viewAt() const { return viewAt_; }
    bool hasView() const { return viewAt_ >= 0; }

    // The updates not yet shown, oldest first.
    std::optional<Update> nextUpdate();
    bool updatesWaiting() const { return !updates_.empty(); }
    const Update* peekUpdate() const { return updates_.empty() ? nullptr : &updates_.front(); }
    // The updates not yet shown are passed over: the table is shown as the latest view has it.
    void dropUpdates() { updates_.clear(); }
    // A refusal of the person's move or reveal since the last call.
    bool takeRefusal() { return std::exchange(refused_, false); }

    void start();
    void reveal();
    // The person's move at the awaited turn: a card (the drawn one or the own top card) to the
    // seat `to` as the server numbers it, or the turn-over request.
    void move(bool drawn, int to);
    void turnOver();
    // The person leaves the table for good: the seat goes to a computer and is not come back to.
    void leave();

private:
    void open(double now);
    void receive(const std::string& text, double now);
    void send(std::string text);

    Ask ask_;
    std::unique_ptr<platform::MessageChannel> channel_;
    Link link_ = Link::Connecting;
    std::string failure_, code_, token_;
    int seat_ = 0;
    int tries_ = 0;
    std::vector<std::string> urls_;
    std::size_t next_ = 0;  // the server the next connection goes to
    double retryAt_ = 0;
    double openBy_ = 0;  // the connection under way is given up then
    double awaySince_ = 0;
    TableView view_;
    double viewAt_ = -1;
    std::deque<Update> updates_;
    bool refused_ = false;
};

}  // namespace online
