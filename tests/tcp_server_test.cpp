// The TCP test peer in tools/tcp_server, run as a program: it lets go of clients that would hold it
// or everyone else up, backs off when it cannot accept, and never prints a peer's bytes raw.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Upper bound for a single wait on the server or a socket. The waits end as soon as their
// condition holds, so only an event that never comes costs the full 20 seconds.
constexpr auto kPatience = std::chrono::seconds(20);

// The server as a child process: its standard input to write to, its standard output collected.
class Server {
public:
    // With maxFiles 0 the child keeps the inherited descriptor limit. The constructor returns only
    // after the server's listening line has been read, so `port` is ready to use from then on.
    explicit Server(rlim_t maxFiles = 0) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            // Only the copies at 0 and 1 stay open. A child still holding in[1] would keep its own
            // standard input from ever reaching end of file.
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            if (maxFiles) {
                // Soft and hard limit are both lowered, and the limit survives execl, so it
                // applies to the server program itself.
                rlimit limit{maxFiles, maxFiles};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
            std::string program = std::string(LOMIRKA_BINARY_DIR) + "/tools/tcp_server/tcp_server";
            ::execl(program.c_str(), program.c_str(), "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        // Drains the pipe all the time, so the server never stalls on a full one. The loop ends
        // when read reports end of file, which needs every write end closed: that is why the
        // parent closes out[1] just above.
        reader_ = std::thread([this, fd = out[0]] {
            char chunk[65536];
            for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
                std::lock_guard lock(mutex_);
                output_.append(chunk, size_t(n));
                changed_.notify_all();
            }
            ::close(fd);
        });
        std::string first = waitFor("listening on 127.0.0.1:");
        port = std::stoi(first.substr(first.find(':') + 1));
    }
    // The order matters: the child is ended and reaped first, because the reader thread leaves its
    // loop only once the child's end of the output pipe is closed. Joining first could block
    // forever.
    ~Server() {
        ::close(input_);
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        reader_.join();
    }
    // A pipe may take only part of a large string, so the loop goes on from what was written. It
    // blocks while the server is slow to read.
    void send(const std::string& lines) {
        for (size_t done = 0; done < lines.size();) {
            ssize_t n = ::write(input_, lines.data() + done, lines.size() - done);
            if (n <= 0) throw std::runtime_error("the server's input closed");
            done += size_t(n);
        }
    }
    // The output up to the end of the first line holding one of `texts`; empty when none comes in
    // time.
    std::string waitFor(const std::vector<std::string>& texts) {
        std::unique_lock lock(mutex_);
        size_t at = std::string::npos;
        // The predicate searches the whole output from its start, so text that came before the
        // call is found at once. With several texts, the earlier one in the list wins. After a
        // timeout `at` is npos from the last failed search.
        changed_.wait_until(lock, Clock::now() + kPatience, [&] {
            for (const std::string& text : texts)
                if ((at = output_.find(text)) != std::string::npos) return true;
            return false;
        });
        if (at == std::string::npos) return {};
        // The result starts at the beginning of the output, not of the matching line, so checks on
        // it also see every earlier line.
        return output_.substr(0, output_.find('\n', at));
    }
    std::string waitFor(const std::string& text) { return waitFor(std::vector{text}); }
    // Counts what has arrived up to now without waiting; a caller first uses waitFor to know that
    // the text it cares about is in.
    int count(const std::string& text) {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (size_t at = 0; (at = output_.find(text, at)) != std::string::npos; at += text.size()) ++n;
        return n;
    }
    int port = 0;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::thread reader_;
    // Guards output_, which the reader thread appends to while the test thread searches it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
};

int connectTo(int port, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Set before connect, because the receive window is negotiated while the connection is set up.
    if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL turns a connection closed by the server into a failed assertion instead of a
// SIGPIPE that ends the test program. The assertion leaves only this helper; the calling test goes
// on.
void write(int fd, const std::string& bytes) {
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

// True when the peer closes the connection in time (what it sent before is read and dropped).
bool closedByPeer(int fd) {
    char chunk[4096];
    for (auto end = Clock::now() + kPatience; Clock::now() < end;) {
        pollfd wait{fd, POLLIN, 0};
        // Short polls let the loop look at the deadline ten times a second even when nothing
        // arrives.
        if (::poll(&wait, 1, 100) <= 0) continue;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // Zero is an orderly close and a negative result an error such as a reset; both count as
        // closed.
        if (n <= 0) return true;
    }
    return false;
}

}  // namespace

TEST(TcpServerTool, PeerTextIsPrintedEscapedAndALineWithoutEndDropsItsClient) {
    Server server;
    int client = connectTo(server.port);
    ASSERT_GE(client, 0);
    ASSERT_FALSE(server.waitFor("client 1 connected").empty());
    write(client,
          "\xEF\xBB\xBF\x1b]0;owned\x07\x1b[2Jred \xC2\x9B"
          "31m \xFF plain, Привет\n");
    std::string line = server.waitFor("client 1: ");
    EXPECT_NE(line.find("client 1: \\x1b]0;owned\\x07\\x1b[2Jred \\u009b31m \\xff plain, Привет"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    // 70 * 1024 is 71680 bytes without a line end, above the 65536 the server allows.
    write(client, std::string(70 * 1024, 'x'));
    EXPECT_FALSE(server.waitFor("client 1 dropped: a line longer than 64 KiB").empty());
    EXPECT_TRUE(closedByPeer(client));
    ::close(client);
}

TEST(TcpServerTool, AClientThatNeverReadsIsDroppedAndTheOthersGetEveryMessage) {
    Server server;
    // The connection order gives the numbers: the reader is client 1 and the sleeper client 2,
    // which the waits below rely on. The small receive buffer makes the sleeper's side fill early.
    int reader = connectTo(server.port), sleeper = connectTo(server.port, 4096);
    ASSERT_GE(reader, 0);
    ASSERT_GE(sleeper, 0);
    ASSERT_FALSE(server.waitFor("client 2 connected").empty());
    constexpr int kMessages = 40000;  // far more than the sleeper's socket and queue take
    const std::string text(250, 'm');
    size_t received = 0;
    // Has to run while the messages are being sent; otherwise the reader's own socket would fill
    // up like the sleeper's.
    std::thread reading([&] {
        char chunk[65536];
        // Each message is expected two bytes longer than its text: 40000 * 252 = 10080000 bytes in
        // all.
        const size_t expected = size_t(kMessages) * (text.size() + 2);
        for (auto end = Clock::now() + kPatience; received < expected && Clock::now() < end;) {
            pollfd wait{reader, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            ssize_t n = ::recv(reader, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            received += size_t(n);
        }
    });
    std::string lines;
    for (int i = 0; i < kMessages; ++i) lines += text + "\n";
    server.send(lines);
    reading.join();
    EXPECT_EQ(received, size_t(kMessages) * (text.size() + 2)) << "the reader got every message whole";
    EXPECT_FALSE(server.waitFor("client 2 dropped: it does not read what it is sent").empty());
    EXPECT_TRUE(closedByPeer(sleeper));
    ::close(reader);
    ::close(sleeper);
}

TEST(TcpServerTool, WhenItCannotAcceptItWaitsAndAcceptsOnceItCan) {
    Server server(16);  // a few descriptors for clients beside its own
    const std::string refusal = "cannot accept a client (Too many open files); trying again in 100 ms";
    std::vector<int> clients;
    // Connects one client at a time until the server reports the refusal. A connect can succeed
    // without being accepted, since the kernel completes it in the listen queue.
    for (int i = 1; i <= 30 && !server.count(refusal); ++i) {
        clients.push_back(connectTo(server.port));
        server.waitFor({"client " + std::to_string(i) + " connected", refusal});
    }
    ASSERT_EQ(server.count(refusal), 1) << "once, then it waits";
    // Client numbers follow the accepted ones: if 9 were accepted, the next line to expect is
    // "client 10 connected".
    int accepted = server.count("connected");
    for (int fd : clients) ::close(fd);
    EXPECT_FALSE(server.waitFor("client " + std::to_string(accepted + 1) + " connected").empty())
        << "the waiting connections are accepted once descriptors are free";
    EXPECT_LT(server.count("cannot accept"), 1000) << "no spinning on a failing accept";
}
