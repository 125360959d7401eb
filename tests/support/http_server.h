/*
 * Answers HTTP requests from threads inside the test process. The constructor starts an accept
 * thread, which starts one thread per connection; that thread reads a request, counts its path,
 * waits as the response asks, answers and closes. One mutex guards the routes, the counts, the
 * open sockets and the stop flag, and one condition variable wakes both tests waiting for hits and
 * connections waiting to stop. A path needs its route before it is requested, or it gets a 404.
 */
#pragma once
// An in-process HTTP/1.1 server on 127.0.0.1 (ephemeral port) with canned responses per path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct Response {
    // Not explicit, so a bare status converts to a Response; the defaults also let routes_[...]
    // create an entry before it is assigned.
    Response(int status = 200, std::string body = "") : status(status), body(std::move(body)) {}
    static Response redirect(std::string to) {
        Response r(302);
        r.location = std::move(to);
        return r;
    }
    static Response hanging() {
        Response r;
        r.hang = true;
        return r;
    }

    int status;
    std::string body;
    std::chrono::milliseconds delay{0};  // before answering
    bool hang = false;                   // never answer while the server runs
    std::string location;                // "Location:" header, for redirects
};

class HttpServer {
public:
    HttpServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port in `addr` is still 0, so bind picks a free one and getsockname writes it back
        // for port_.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 64) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("test server cannot listen");
        port_ = ntohs(addr.sin_port);
        // Started last, once the socket listens and port_ is set.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~HttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            // serve() removes and closes its socket under the same mutex, so each number in open_
            // still belongs to a live connection. The shutdown ends a blocked recv or send.
            for (int fd : open_) shutdown(fd, SHUT_RDWR);
        }
        changed_.notify_all();
        // Wakes the accept call that the accept thread is blocked in.
        shutdown(listener_, SHUT_RDWR);
        // The accept thread is joined first because it adds to connections_; after that the list
        // can be walked without the lock. The mutex must be free here, since serve() takes it to
        // finish.
        acceptor_.join();
        for (auto& t : connections_) t.join();
        close(listener_);
    }

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Replaces any earlier response for the path; a request already being served keeps the copy it
    // took.
    void route(std::string path, Response response) {
        std::lock_guard lock(mutex_);
        routes_[std::move(path)] = std::move(response);
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

    // Waits up to `timeout` until `path` has been asked for at least `count` times.
    bool waitForHits(const std::string& path, int count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock lock(mutex_);
        // at() throws for a path that was never requested, so count() is asked first.
        return changed_.wait_for(lock, timeout, [&] { return hits_.count(path) && hits_.at(path) >= count; });
    }

private:
    void acceptLoop() {
        for (;;) {
            int fd = accept(listener_, nullptr, nullptr);
            // Held from the stop check until the socket is in open_: either the destructor finds
            // the socket there, or this thread sees stopping_ and closes it.
            std::lock_guard lock(mutex_);
            if (stopping_) {
                if (fd >= 0) close(fd);
                return;
            }
            if (fd < 0) continue;
            open_.insert(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string request;
        char buf[4096];
        // Stops at the blank line after the headers, so a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // For "GET /a HTTP/1.1" start is 4 and the path "/a". Without a space find() gives npos,
        // which wraps to 0 on adding 1, and the hit is counted under an empty path.
        size_t start = request.find(' ') + 1;
        std::string path = start ? request.substr(start, request.find(' ', start) - start) : "";

        std::unique_lock lock(mutex_);
        ++hits_[path];
        // Told before the wait below, so a test can see that a hanging or delayed request has
        // arrived.
        changed_.notify_all();
        auto it = routes_.find(path);
        Response response = it == routes_.end() ? Response(404) : it->second;
        // Both waits release the mutex and end early on stopping; a delay of 0 goes straight on.
        if (response.hang)
            changed_.wait(lock, [&] { return stopping_; });
        else
            changed_.wait_for(lock, response.delay, [&] { return stopping_; });
        // When the server is stopping, the client gets a closed connection and no answer.
        bool answer = !stopping_;
        lock.unlock();

        if (answer) {
            std::string out = "HTTP/1.1 " + std::to_string(response.status) +
                              " Canned\r\nContent-Length: " + std::to_string(response.body.size()) +
                              "\r\nConnection: close\r\n";
            if (!response.location.empty()) out += "Location: " + response.location + "\r\n";
            out += "\r\n" + response.body;
            for (size_t sent = 0; sent < out.size();) {
                // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client
                // that has gone into an error here instead of a SIGPIPE that would end the test
                // program.
                ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
        }
        std::lock_guard closing(mutex_);
        open_.erase(fd);
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::set<int> open_;
    // Finished threads stay here too until the destructor joins them.
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testsupport
