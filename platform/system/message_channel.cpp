/*
 * Keeps the one opener last set and makes channels through it; while none is set, open() gives
 * null.
 */
#include "platform/system/message_channel.h"

#include <utility>

namespace platform {
namespace {

MessageChannel::Opener& opener() {
    static MessageChannel::Opener theOpener;
    return theOpener;
}

}  // namespace

void MessageChannel::setOpener(Opener o) {
    opener() = std::move(o);
}

std::unique_ptr<MessageChannel> MessageChannel::open(const std::string& url) {
    return opener() ? opener()(url) : nullptr;
}

}  // namespace platform
