// HttpFront: the connection handling in front of the service's routes, so that slow or greedy clients cannot
// stop it from answering everybody else.
//
// One thread owns every connection and waits on all of them at once (poll): it accepts, reads a request until it
// is complete and writes the answer back. Only a complete request reaches a worker, which runs the routes on the
// bytes in memory and hands the answer back as one buffer; so a client that trickles its headers, or reads its
// answer slowly, holds a connection slot and never a worker. The answer goes out in one write, with TCP_NODELAY
// set, so a reused connection does not wait for the peer's delayed acknowledgement.
//
// Limits (Limits below): a request must arrive whole within `requestTimeout` of its first byte (408 and closed
// otherwise); an idle kept-alive connection is closed after `keepAliveTimeout`; an answer the client does not take
// within `writeTimeout` is dropped with its connection; a request head is at most `maxHeaderBytes` (431); at most
// `maxConnections` connections in all and `maxPerAddress` from one client address are open at once, and a
// connection over either bound is answered 503 and closed at once; a connection serves at most
// `maxRequestsPerConnection` requests. The listening socket takes the system's usual backlog (SOMAXCONN).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brinmoor::server {

class HttpFront : public httplib::Server {
public:
    struct Limits {
        unsigned workers = 0;                                     // 0: one per hardware thread, at least 4
        size_t maxConnections = 512;
        size_t maxPerAddress = 16;
        size_t maxHeaderBytes = 8192;
        size_t maxRequestsPerConnection = 100;
        std::chrono::milliseconds requestTimeout{5000};
        std::chrono::milliseconds keepAliveTimeout{2000};
        std::chrono::milliseconds writeTimeout{5000};
    };

    explicit HttpFront(Limits limits);
    ~HttpFront() override;

    // Binding goes through httplib (address resolution, SO_REUSEADDR); these then widen the listen backlog.
    bool bindTo(const std::string& host, int port);
    int bindToAny(const std::string& host);
    void serve();                 // runs the connection loop until stop(); blocks
    void stop();                  // safe from any thread, also before serve()
    bool running() const { return m_running.load(); }

private:
    struct Connection;
    struct Job;
    bool widenBacklog();           // and makes the listening socket nonblocking
    void runWorker();
    void acceptAll();
    void readFrom(Connection& c);
    void startIfComplete(Connection& c);
    void finishJob(Job& job);
    void flush(Connection& c);
    void forget(int fd);          // drops the bookkeeping of a connection, leaving its socket open
    void closeConnection(int fd);
    void refuseAndClose(int fd, int status, const char* why);
    void wake();

    Limits m_limits;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::map<int, std::unique_ptr<Connection>> m_connections;   // by socket; loop thread only
    std::map<std::string, size_t> m_perAddress;                 // loop thread only

    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    std::deque<std::unique_ptr<Job>> m_jobs;                    // complete requests for the workers
    std::deque<std::unique_ptr<Job>> m_done;                    // answered, for the loop to write
    bool m_workersStop = false;
    std::vector<std::thread> m_workers;
};

}  // namespace brinmoor::server
