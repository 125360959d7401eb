// A test peer for the game's TCP client, on 127.0.0.1 only. Prints the lines that clients send and
// sends each line of standard input to every client as one message: a two-byte big-endian length,
// then the UTF-8 text.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs a single-threaded poll loop over the listening socket, standard input and the connected
// clients. Bytes from a client gather in its own buffer until a newline completes a line to print;
// typed lines gather in the same way and go to broadcast, which frames them and sends them to the
// clients in turn. The client list belongs to main, which closes a socket and drops its entry once
// receive reports the end.
constexpr std::size_t MAX_TEXT = 254;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct Client {
    int fd;
    int id;
    // Bytes received but not yet printed; between calls this is an unfinished line or a partial
    // byte-order mark.
    std::string pending;
    bool started = false;  // the byte-order mark, if any, has been dropped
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

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the process.
        ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Prints every complete line the client has sent; false when the client has gone.
bool receive(Client& client) {
    char bytes[4096];
    ssize_t count = ::recv(client.fd, bytes, sizeof bytes, 0);
    // An interrupted call says nothing about the connection, so the client stays and the next poll
    // tries again.
    if (count < 0 && errno == EINTR) return true;
    if (count <= 0) return false;
    client.pending.append(bytes, static_cast<std::size_t>(count));
    // The mark may arrive in pieces, so the decision waits while the bytes so far could still
    // begin it: EF BB waits for a third byte, while a first byte of 'h' settles it at once.
    if (!client.started &&
        (client.pending.size() >= BYTE_ORDER_MARK.size() || !BYTE_ORDER_MARK.starts_with(client.pending))) {
        if (client.pending.starts_with(BYTE_ORDER_MARK)) client.pending.erase(0, BYTE_ORDER_MARK.size());
        client.started = true;
    }
    if (!client.started) return true;
    for (std::size_t end; (end = client.pending.find('\n')) != std::string::npos;) {
        std::printf("client %d: %s\n", client.id, client.pending.substr(0, end).c_str());
        client.pending.erase(0, end + 1);
    }
    return true;
}

void broadcast(std::string text, std::vector<Client>& clients) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > MAX_TEXT) {
        std::printf("not sent: %zu bytes, at most %zu fit in a message\n", text.size(), MAX_TEXT);
        return;
    }
    // The length counts bytes, not characters, and excludes itself: "hi" goes out as 00 02 68 69,
    // and an empty line as 00 00.
    std::string frame{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)};
    frame += text;
    int count = 0;
    // A failed send only lowers the count; the client is removed later, through receive.
    for (const auto& client : clients) count += sendAll(client.fd, frame);
    std::printf("sent to %d client(s)\n", count);
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    long port = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
    // The argc test must come first, because end is still null when strtol has not run.
    if (argc != 2 || *end != '\0' || port < 0 || port > 65535) {
        std::fprintf(stderr, "usage: tcp_server PORT (0 picks a free one)\n");
        return 2;
    }
    // Line buffering shows each message at once even when the output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int listener = listenOn(static_cast<int>(port));
    std::printf("listening on 127.0.0.1:%d; type a line to send it\n", boundPort(listener));

    std::vector<Client> clients;
    std::string input;
    bool inputOpen = true;
    int lastId = 0;
    for (;;) {
        // Slot 0 is the listener, slot 1 standard input, and client i sits at i + 2. poll ignores
        // a negative descriptor, so a closed input does not wake the loop for ever.
        std::vector<pollfd> waits{{listener, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        for (const auto& client : clients) waits.push_back({client.fd, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        // Going backwards lets erase shift only entries already handled, so the remaining indices
        // still match waits. New clients are accepted last for the same reason: they have no slot
        // in this round.
        for (std::size_t i = clients.size(); i-- > 0;) {
            if (!waits[i + 2].revents || receive(clients[i])) continue;
            std::printf("client %d closed\n", clients[i].id);
            ::close(clients[i].fd);
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (waits[1].revents) {
            char bytes[4096];
            ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            // End of input or a read error stops the typing side only; connected clients are still
            // served.
            if (count <= 0 && !(count < 0 && errno == EINTR)) inputOpen = false;
            if (count > 0) input.append(bytes, static_cast<std::size_t>(count));
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                broadcast(input.substr(0, end), clients);
                input.erase(0, end + 1);
            }
        }
        if (waits[0].revents) {
            int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) continue;
            clients.push_back({fd, ++lastId, {}, false});
            std::printf("client %d connected\n", lastId);
        }
    }
}
