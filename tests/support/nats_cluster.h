/*
 * Starts the nodes as child processes, each with its own store and log in a shared temporary
 * folder, and waits until each accepts connections. All ports are picked before the first start,
 * because a node's command line names the route ports of the others. Tests take addresses from
 * url() and urls(), find a stream's leader by asking the nodes, and may kill a node; a killed node
 * keeps its index and ports.
 */
#pragma once
// NATS nodes with JetStream on 127.0.0.1, on free ports, in a cluster of their own; each stopped
// with the test. Skips the test when nats-server is not installed.
#include <gtest/gtest.h>
#include <nats/nats.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/json.h"
#include "support/child_process.h"
#include "support/free_port.h"
#include "support/temp_folder.h"

// Looks only at these two paths, not at PATH; an empty result is what SKIP_WITHOUT_NATS tests for.
inline std::string natsServerProgram() {
    for (const char* path : {"/usr/sbin/nats-server", "/usr/bin/nats-server"})
        if (std::filesystem::exists(path)) return path;
    return "";
}

class NatsCluster {
public:
    explicit NatsCluster(int nodes) {
        // Below the range of outgoing connections: the many clients of this machine's tests
        // cannot take them before a node binds them.
        for (int i = 0; i < nodes; ++i) nodes_.push_back({lastingFreePort(), lastingFreePort(), nullptr});
        for (int i = 0; i < nodes; ++i) start(i);
        // Waiting comes after all the starts, so the nodes come up side by side. A node that never
        // listens adds a test failure, but the constructor still completes.
        for (int i = 0; i < nodes; ++i) waitUntilListening(i);
    }
    std::string url(int node) const { return "nats://127.0.0.1:" + std::to_string(nodes_[node].clientPort); }
    int clientPort(int node) const { return nodes_[node].clientPort; }
    // Every node's, `first`'s first.
    std::string urls(int first = 0) const {
        // With three nodes, urls(1) lists the nodes in the order 1, 0, 2.
        std::string list = url(first);
        for (std::size_t i = 0; i < nodes_.size(); ++i)
            if (int(i) != first) list += "," + url(int(i));
        return list;
    }
    // The node that leads a stream's replicas, once one does (at most 10 s); -1 when none.
    int leaderOf(const std::string& stream) const {
        for (int tries = 0; tries < 100; ++tries) {
            if (int node = askLeader(stream); node >= 0) return node;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    // One round without retries: asks each node in turn and returns at the first answer that names
    // a leader of this cluster, or -1.
    int askLeader(const std::string& stream) const {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            natsConnection* nc = nullptr;
            // A node that was killed refuses the connection; the next one is asked instead.
            if (natsConnection_ConnectTo(&nc, url(int(i)).c_str()) != NATS_OK) continue;
            natsMsg* reply = nullptr;
            std::string leader;
            if (natsConnection_RequestString(&reply, nc, ("$JS.API.STREAM.INFO." + stream).c_str(), "",
                                             2000) == NATS_OK) {
                // Built with the explicit length, since a message's data is bytes with a count,
                // not a C string.
                std::string text(natsMsg_GetData(reply), std::size_t(natsMsg_GetDataLength(reply)));
                leader = platform::JsonParse::of(text).root.member("cluster").member("leader").getString();
                natsMsg_Destroy(reply);
            }
            natsConnection_Destroy(nc);
            // Node names count from 1 and indexes from 0: "n2" gives 1. An empty leader matches
            // none, and the loop goes on to the next node.
            for (std::size_t j = 0; j < nodes_.size(); ++j)
                if (leader == "n" + std::to_string(j + 1)) return int(j);
        }
        return -1;
    }
    void kill(int node) {
        nodes_[node].process->kill(SIGKILL);
        // Reaps the process, so the node is gone when kill() returns. The ChildProcess object
        // stays, and its destructor does not signal the pid again.
        nodes_[node].process->wait();
    }

private:
    struct Node {
        int clientPort, routePort;
        std::unique_ptr<ChildProcess> process;
    };
    // Needs the ports of all nodes already in nodes_. For node 0 of three, `routes` holds the
    // route addresses of nodes 1 and 2.
    void start(int i) {
        std::string routes;
        for (std::size_t j = 0; j < nodes_.size(); ++j)
            if (int(j) != i)
                routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                          std::to_string(nodes_[j].routePort);
        std::string name = "n" + std::to_string(i + 1);
        std::vector<std::string> argv{natsServerProgram(),
                                      "-a",
                                      "127.0.0.1",
                                      "-p",
                                      std::to_string(nodes_[i].clientPort),
                                      "-js",
                                      "-sd",
                                      folder_ / name,
                                      "--server_name",
                                      name,
                                      "-l",
                                      folder_ / (name + ".log")};
        // A single node runs without the cluster options; its route port then stays unused.
        if (nodes_.size() > 1) {
            argv.insert(argv.end(),
                        {"--cluster_name", "lomirka-test", "--cluster",
                         "nats://127.0.0.1:" + std::to_string(nodes_[i].routePort), "--routes", routes});
        }
        nodes_[i].process = std::make_unique<ChildProcess>(argv);
    }
    void waitUntilListening(int i) {
        namespace asio = boost::asio;
        asio::io_context io;
        // 200 tries with pauses of 50 ms, so about 10 s when each connection is refused at once.
        // Each try takes a new socket, as one whose connect failed should not be reused.
        for (int tries = 0; tries < 200; ++tries) {
            asio::ip::tcp::socket socket(io);
            boost::system::error_code ec;
            socket.connect({asio::ip::make_address("127.0.0.1"), uint16_t(nodes_[i].clientPort)}, ec);
            if (!ec) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The node logs to this file because of its -l option. Only the last 2000 characters are
        // shown: a log of 5000 is printed from position 3000.
        std::ifstream log(folder_ / ("n" + std::to_string(i + 1) + ".log"));
        std::string text((std::istreambuf_iterator<char>(log)), {});
        ADD_FAILURE() << "no NATS node on port " << nodes_[i].clientPort << "; its log:\n"
                      << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    }

    // Declared before nodes_ and so destroyed after it: the nodes are killed and reaped before the
    // folder they write to is let go.
    TempFolder folder_;
    std::vector<Node> nodes_;
};

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body or
// SetUp(), ahead of creating a NatsCluster.
#define SKIP_WITHOUT_NATS() \
    if (natsServerProgram().empty()) GTEST_SKIP() << "nats-server is not installed"
