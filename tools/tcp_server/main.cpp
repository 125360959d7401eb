// A test peer for the game's TCP client, on 127.0.0.1 only. Prints the lines that clients send
// (escaped, so that a peer's control characters never reach the terminal) and sends each line of
// standard input to every client as one message: a two-byte big-endian length, then the UTF-8
// text. A client whose line grows past kMaxLine, or who reads so little that kMaxQueue bytes wait
// for it, is dropped; the others go on.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MAX_TEXT = 254;
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kMaxQueue = 256 * 1024;
constexpr int kAcceptBackOffMs = 100;  // after accept fails (out of descriptors, of memory)
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct Client {
    int fd = -1;
    int id = 0;
    std::string pending;            // received, not yet a whole line
    std::size_t searched = 0;       // bytes of `pending` known to hold no line end
    std::string outgoing;           // messages waiting for the client to read them
    bool started = false;           // the byte-order mark, if any, has been dropped
    bool gone = false;              // it closed the connection
    const char* dropped = nullptr;  // why it is let go
};

// Reads errno, so call it straight after the failed call, before anything else can change the
// value.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "tcp_server: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

int listenOn(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) fail("socket");
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) fail("bind");
    if (::listen(fd, 8) < 0) fail("listen");
    return fd;
}

// Asks the kernel for the real port, which differs from the requested one when that was 0.
int boundPort(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// The text as the terminal may show it: printable UTF-8 as it is, control characters (C0, DEL and
// C1) as \xNN or \u00NN, bytes that are no UTF-8 as \xNN.
std::string escaped(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    auto byte = [](std::string& out, unsigned char c) { out += {'\\', 'x', hex[c >> 4], hex[c & 15]}; };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            if (c == '\\')
                out += "\\\\";
            else
                byte(out, c);
            ++i;
            continue;
        }
        std::size_t length = c < 0x80             ? 1
                             : (c & 0xE0) == 0xC0 ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 0;
        bool whole = length > 0 && (length == 1 || c >= 0xC2) && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            byte(out, c);
            ++i;
            continue;
        }
        if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += "\\u00";  // a C1 control character
            auto low = static_cast<unsigned char>(text[i + 1]);
            out += {hex[low >> 4], hex[low & 15]};
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

// Sends what waits for the client as far as its socket takes it, without waiting.
void sendQueued(Client& client) {
    while (!client.outgoing.empty() && !client.dropped) {
        ssize_t sent = ::send(client.fd, client.outgoing.data(), client.outgoing.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent <= 0) {
            client.dropped = "it has gone";
            return;
        }
        client.outgoing.erase(0, static_cast<std::size_t>(sent));
    }
}

// Prints every complete line the client has sent; false when the client has gone.
bool receive(Client& client) {
    char bytes[4096];
    ssize_t count = ::recv(client.fd, bytes, sizeof bytes, 0);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (count <= 0) return false;
    client.pending.append(bytes, static_cast<std::size_t>(count));
    if (!client.started &&
        (client.pending.size() >= BYTE_ORDER_MARK.size() || !BYTE_ORDER_MARK.starts_with(client.pending))) {
        if (client.pending.starts_with(BYTE_ORDER_MARK)) client.pending.erase(0, BYTE_ORDER_MARK.size());
        client.started = true;
    }
    if (!client.started) return true;
    std::size_t from = client.searched, end;
    while ((end = client.pending.find('\n', from)) != std::string::npos) {
        std::printf("client %d: %s\n", client.id,
                    escaped(std::string_view(client.pending).substr(0, end)).c_str());
        client.pending.erase(0, end + 1);
        from = 0;
    }
    client.searched = client.pending.size();
    if (client.pending.size() > kMaxLine) client.dropped = "a line longer than 64 KiB";
    return true;
}

void broadcast(std::string text, std::vector<Client>& clients) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > MAX_TEXT) {
        std::printf("not sent: %zu bytes, at most %zu fit in a message\n", text.size(), MAX_TEXT);
        return;
    }
    std::string frame{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)};
    frame += text;
    int count = 0;
    for (auto& client : clients) {
        if (client.dropped) continue;
        if (client.outgoing.size() + frame.size() > kMaxQueue) {
            client.dropped = "it does not read what it is sent";
            continue;
        }
        client.outgoing += frame;
        sendQueued(client);
        count += !client.dropped;
    }
    std::printf("sent to %d client(s)\n", count);
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    if (argc != 2 || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: tcp_server PORT (0 picks a free one)\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int listener = listenOn(static_cast<int>(port));
    std::printf("listening on 127.0.0.1:%d; type a line to send it\n", boundPort(listener));

    std::vector<Client> clients;
    std::string input;
    bool inputOpen = true;
    auto acceptAgainAt = std::chrono::steady_clock::now();
    int lastId = 0;
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        bool accepting = now >= acceptAgainAt;
        int timeout =
            accepting ? -1 : int(std::chrono::ceil<std::chrono::milliseconds>(acceptAgainAt - now).count());
        std::vector<pollfd> waits{{accepting ? listener : -1, POLLIN, 0},
                                  {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        for (const auto& client : clients)
            waits.push_back({client.fd, short(POLLIN | (client.outgoing.empty() ? 0 : POLLOUT)), 0});
        if (::poll(waits.data(), waits.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            short events = waits[i + 2].revents;
            if (events & POLLOUT) sendQueued(client);
            if ((events & (POLLIN | POLLHUP | POLLERR)) && !client.dropped && !receive(client))
                client.gone = true;
        }
        if (waits[1].revents) {
            char bytes[4096];
            ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (count <= 0 && !(count < 0 && errno == EINTR)) inputOpen = false;
            if (count > 0) input.append(bytes, static_cast<std::size_t>(count));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                broadcast(input.substr(0, end), clients);
                input.erase(0, end + 1);
            }
        }
        for (std::size_t i = clients.size(); i-- > 0;) {
            Client& client = clients[i];
            if (client.gone)
                std::printf("client %d closed\n", client.id);
            else if (client.dropped)
                std::printf("client %d dropped: %s\n", client.id, client.dropped);
            else
                continue;
            ::close(client.fd);
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (waits[0].revents) {
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Client& client = clients.emplace_back();
                client.fd = fd;
                client.id = ++lastId;
                std::printf("client %d connected\n", lastId);
            } else if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
                // Out of descriptors or memory: the connection stays pending, so wait a little.
                std::printf("cannot accept a client (%s); trying again in %d ms\n", std::strerror(errno),
                            kAcceptBackOffMs);
                acceptAgainAt =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptBackOffMs);
            }
        }
    }
}
