#pragma once

namespace server {

// A token bucket on the server's clock: `rate` takes a second on average, up to `burst` at once.
class RateLimit {
public:
    RateLimit(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}
    // Takes one token when there is one.
    bool take(double now) {
        if (now > last_) {
            tokens_ = tokens_ + (now - last_) * rate_;
            if (tokens_ > burst_) tokens_ = burst_;
            last_ = now;
        }
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

private:
    double rate_, burst_, tokens_;
    double last_ = 0;
};

}  // namespace server
