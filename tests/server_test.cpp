// The reference app service under clients that misbehave at the connection level: slow senders, many
// connections from one address, bursts of connects, and reused connections. All on loopback, with raw sockets
// so the test controls every byte and every pause.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/AppDatabase.h"
#include "server/AppServer.h"
#include "server/DemoApps.h"

using namespace std::chrono_literals;
namespace srv = brinmoor::server;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kInfoRequest =
    "GET /Vorlix/processRequest.php?cmd=0&typeos=1&version=1.8&package=org.brinmoor.puzzles&typeadmob=1 HTTP/1.1\r\n"
    "Host: 127.0.0.1\r\n";

// A TCP connection to the service from a chosen loopback address, nonblocking once connected.
class Client {
public:
    Client(int port, const char* from = "127.0.0.1", bool wait = true) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        if (wait) connected(1000ms);
    }
    ~Client() { close(m_fd); }
    bool connected(std::chrono::milliseconds within) {
        pollfd p{m_fd, POLLOUT, 0};
        if (poll(&p, 1, int(within.count())) != 1) return false;
        int error = 0;
        socklen_t len = sizeof error;
        return getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    void send(const std::string& bytes) { ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
    // What one recv gives once something is there ("" on time-out or a closed connection).
    std::string receiveOnce(std::chrono::milliseconds within) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, int(within.count())) != 1) return "";
        char buffer[65536];
        ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, size_t(n)) : "";
    }
    // Everything until the peer closes or `within` runs out.
    std::string receiveAll(std::chrono::milliseconds within, bool* closed = nullptr) {
        std::string all;
        auto deadline = Clock::now() + within;
        while (Clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (poll(&p, 1, std::max(left, 1)) != 1) continue;
            char buffer[4096];
            ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                return all;
            }
            all.append(buffer, size_t(n));
        }
        return all;
    }

private:
    int m_fd = -1;
};

class ServerTest : public testing::Test {
protected:
    void startServer(srv::HttpFront::Limits limits, bool listen = true) {
        ASSERT_TRUE(db.open(":memory:"));
        for (const srv::PromotedApp& app : srv::demoApps("org.brinmoor.puzzles")) ASSERT_TRUE(db.putApp(app));
        server = std::make_unique<srv::AppServer>(db, srv::AppServer::Options{"", limits});
        port = server->bindToAnyPort("127.0.0.1");
        ASSERT_GT(port, 0);
        if (listen) server->start();
    }
    void TearDown() override { server.reset(); }

    // One complete request from a fresh connection; the answer's status line, or "" when none came in time.
    std::string statusOfFreshRequest(const char* from, std::chrono::milliseconds within) {
        Client c(port, from);
        c.send(std::string(kInfoRequest) + "Connection: close\r\n\r\n");
        std::string answer = c.receiveAll(within);
        return answer.substr(0, answer.find("\r\n"));
    }

    srv::AppDatabase db;
    std::unique_ptr<srv::AppServer> server;
    int port = 0;
};

TEST_F(ServerTest, SlowClientsHoldingMoreConnectionsThanWorkers_DoNotDelayOthers_AndAreCutOff) {
    srv::HttpFront::Limits limits;
    limits.workers = 2;
    limits.requestTimeout = 1500ms;
    startServer(limits);
    // Each sends part of its request head, and then a byte now and then, never finishing.
    std::vector<std::unique_ptr<Client>> slow;
    for (unsigned i = 0; i < limits.workers + 1; ++i) {
        slow.push_back(std::make_unique<Client>(port));
        slow.back()->send("GET /Vorlix/processRequest.php?cmd=0 HTTP/1.1\r\nHost: 1");
    }
    std::this_thread::sleep_for(100ms);
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        EXPECT_EQ(statusOfFreshRequest("127.0.0.1", 1000ms), "HTTP/1.1 200 OK") << "round " << round;
        EXPECT_LT(Clock::now() - start, 1000ms);
        for (auto& c : slow) c->send("2");
        std::this_thread::sleep_for(200ms);
    }
    // The trickle does not extend the time a request may take: the server answers 408 and closes.
    bool closed = false;
    std::string answer = slow.front()->receiveAll(2000ms, &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 408 Request Timeout");
}

TEST_F(ServerTest, ConnectionsPerAddress_AreBounded_OtherAddressesStillServed) {
    srv::HttpFront::Limits limits;
    limits.maxPerAddress = 3;
    startServer(limits);
    std::vector<std::unique_ptr<Client>> idle;
    for (size_t i = 0; i < limits.maxPerAddress; ++i) idle.push_back(std::make_unique<Client>(port, "127.0.0.1"));
    std::this_thread::sleep_for(100ms);  // accepted
    EXPECT_EQ(statusOfFreshRequest("127.0.0.1", 1000ms), "HTTP/1.1 503 Service Unavailable");
    EXPECT_EQ(statusOfFreshRequest("127.0.0.2", 1000ms), "HTTP/1.1 200 OK");
    idle.pop_back();
    std::this_thread::sleep_for(100ms);  // its slot is free again
    EXPECT_EQ(statusOfFreshRequest("127.0.0.1", 1000ms), "HTTP/1.1 200 OK");
}

TEST_F(ServerTest, ABurstOfConnects_WaitsInTheListenQueueNotInSynRetries) {
    // Bound but not yet accepting: whatever the kernel does not queue now would be retried a second later.
    startServer({}, false);
    std::vector<std::unique_ptr<Client>> burst;
    for (int i = 0; i < 64; ++i) burst.push_back(std::make_unique<Client>(port, "127.0.0.1", false));
    int connected = 0;
    for (auto& c : burst) connected += c->connected(200ms);
    EXPECT_EQ(connected, 64);
    burst.clear();
    server->start();
    EXPECT_EQ(statusOfFreshRequest("127.0.0.2", 1000ms), "HTTP/1.1 200 OK");
}

TEST_F(ServerTest, AnswersOnAReusedConnection_ComeInOneWrite) {
    startServer({});
    Client c(port);
    for (int i = 0; i < 10; ++i) {
        c.send(std::string(kInfoRequest) + "\r\n");
        // Headers and body in one segment: a body held back behind the peer's delayed acknowledgement would
        // arrive 40 ms after the headers, in a read of its own.
        std::string answer = c.receiveOnce(1000ms);
        size_t headEnd = answer.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos) << "request " << i;
        size_t length = answer.find("Content-Length: ");
        ASSERT_NE(length, std::string::npos);
        EXPECT_EQ(answer.size() - headEnd - 4, std::stoul(answer.substr(length + 16))) << "request " << i;
        EXPECT_NE(answer.find("\"isBan\":false"), std::string::npos);
    }
}

TEST_F(ServerTest, PipelinedRequests_AndAnOversizedHead_AreAnsweredInOrder) {
    startServer({});
    {
        Client c(port);
        c.send(std::string(kInfoRequest) + "\r\n" + kInfoRequest + "Connection: close\r\n\r\n");
        std::string all = c.receiveAll(1000ms);
        EXPECT_EQ(all.rfind("HTTP/1.1 200 OK", 0), 0u);
        EXPECT_NE(all.find("HTTP/1.1 200 OK", 10), std::string::npos);
    }
    Client c(port);
    c.send(std::string(kInfoRequest) + "X-Padding: " + std::string(10000, 'a'));
    std::string answer = c.receiveAll(1000ms);
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 431 Request Header Fields Too Large");
}

}  // namespace
