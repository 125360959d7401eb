#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// A multicast handler list. Subscribing, unsubscribing and raising are safe from any thread and from
// inside a handler; a raise calls the handlers subscribed when it began, outside the lock.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++lastToken_, std::make_shared<const Handler>(std::move(handler)));
        return lastToken_;
    }

    void unsubscribe(Token token) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }

    bool hasSubscribers() const {
        std::lock_guard lock(mutex_);
        return !handlers_.empty();
    }

    void raise(Args... args) const {
        std::vector<std::shared_ptr<const Handler>> current;
        {
            std::lock_guard lock(mutex_);
            for (const auto& entry : handlers_) current.push_back(entry.second);
        }
        for (const auto& handler : current) (*handler)(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Token, std::shared_ptr<const Handler>>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace platform
