/*
 * Runs a poll loop that owns the client sockets and a pool of workers that run the httplib routes
 * on requests already in memory. A connection goes from Reading to Working to Writing and back:
 * startIfComplete queues a Job, runWorker fills in its answer, and finishJob and flush send it.
 * The mutex guards the two job queues and the workers' stop flag, while connections and address
 * counts belong to the loop thread alone. Bind first, then call serve(), and let it return before
 * the object is destroyed.
 */
#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace brinmoor::server {
namespace {

using Clock = std::chrono::steady_clock;

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The value of Content-Length in a request head ("" when absent); the head ends with its blank line.
std::string contentLength(const std::string& head) {
    // The first matching line wins, with the name compared in lower case. A value of blanks alone
    // comes back as "", the same as an absent header.
    size_t at = 0;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) break;
        std::string line = head.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos && lower(line.substr(0, colon)) == "content-length") {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t") + 1);
            return value;
        }
        at = end + 2;
    }
    return "";
}

bool peerOf(int fd, bool remote, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    int r = remote ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                   : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (r != 0) return false;
    char text[INET6_ADDRSTRLEN] = {0};
    if (addr.ss_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    } else {
        return false;
    }
    ip = text;
    return true;
}

// A request already in memory, and the answer collected into one buffer: the routes run on this, never on a
// socket, so they cannot be held up by the client.
class MemoryStream : public httplib::Stream {
public:
    // The input is held by reference, so the job's string must outlive the stream.
    MemoryStream(const std::string& in, int fd, const std::string& remoteIp, int remotePort, const std::string& localIp,
                 int localPort)
        : m_in(in), m_fd(fd), m_remoteIp(remoteIp), m_remotePort(remotePort), m_localIp(localIp), m_localPort(localPort) {}

    bool is_readable() const override { return m_pos < m_in.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        // Once the input is used up this copies nothing and returns 0, which the reader takes as
        // the end of the stream.
        size_t n = std::min(size, m_in.size() - m_pos);
        std::memcpy(ptr, m_in.data() + m_pos, n);
        m_pos += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_remoteIp;
        port = m_remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = m_localIp;
        port = m_localPort;
    }
    socket_t socket() const override { return m_fd; }

    std::string rest() const { return m_in.substr(m_pos); }
    std::string out;

private:
    const std::string& m_in;
    size_t m_pos = 0;
    int m_fd;
    std::string m_remoteIp;
    int m_remotePort;
    std::string m_localIp;
    int m_localPort;
};

std::string cannedAnswer(int status, const char* reason, const char* why) {
    // The text goes into the JSON unescaped, so it must hold no quotes, backslashes or control
    // characters.
    std::string body = std::string("{\"ok\":false,\"error\":\"") + why + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

struct HttpFront::Connection {
    enum class State { Reading, Working, Writing };
    int fd = -1;
    std::string remoteIp, localIp;
    int remotePort = 0, localPort = 0;
    State state = State::Reading;
    std::string in;                // bytes received and not yet answered
    std::string out;               // the answer still to write
    size_t outPos = 0;
    bool closeAfterWrite = false;
    size_t served = 0;
    // Its meaning follows the state: time for a request or for idling while Reading, time for the
    // answer while Writing, and ignored while Working.
    Clock::time_point deadline;
    bool requestStarted = false;   // a byte of the next request has come (its deadline runs)
};

// Carries one request to a worker and its answer back. A single side holds it at a time, so the
// mutex covers the queues and not the fields.
struct HttpFront::Job {
    int fd;
    std::string in, remoteIp, localIp;
    int remotePort, localPort;
    bool lastAllowed;              // the connection may serve no further request
    bool closeAfter = false;       // result: close once written
    std::string out, rest;         // result: the answer and the bytes after this request
};

HttpFront::HttpFront(Limits limits) : m_limits(limits) {
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // hardware_concurrency may return 0 when the count is unknown; the minimum of 4 covers that
    // too.
    if (m_limits.workers == 0) m_limits.workers = std::max(4u, std::thread::hardware_concurrency());
}

HttpFront::~HttpFront() {
    // This only signals and does not wait, so serve() must already have returned: it still uses
    // the descriptors closed below.
    stop();
    int fd = svr_sock_.exchange(INVALID_SOCKET);
    if (fd != INVALID_SOCKET) close(fd);
    if (m_wakeFd >= 0) close(m_wakeFd);
}

// Also makes accepting nonblocking: the loop accepts until the queue is empty.
bool HttpFront::widenBacklog() {
    int fd = svr_sock_;
    if (fd == INVALID_SOCKET) return false;
    int flags = fcntl(fd, F_GETFL, 0);
    // acceptAll loops until accept4 fails, so a blocking listener would hang the loop thread
    // there. Calling listen again on a listening socket just replaces the backlog.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::listen(fd, SOMAXCONN) == 0;
}

bool HttpFront::bindTo(const std::string& host, int port) { return bind_to_port(host, port) && widenBacklog(); }

int HttpFront::bindToAny(const std::string& host) {
    int port = bind_to_any_port(host);
    return port > 0 && widenBacklog() ? port : -1;
}

void HttpFront::wake() {
    // An eventfd adds up what is written, so several wakes may be read as one. The loop therefore
    // takes all finished jobs each time, not one per wake.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void HttpFront::stop() {
    // Set before the wake so that the woken loop sees it. It is not cleared again, so a serve()
    // that follows leaves its loop at once.
    m_stop = true;
    wake();
}

void HttpFront::runWorker() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_jobMutex);
            m_jobReady.wait(lock, [this] { return m_workersStop || !m_jobs.empty(); });
            // Tested before the queue is touched, so jobs still waiting at shutdown are dropped
            // rather than run.
            if (m_workersStop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        MemoryStream stream(job->in, job->fd, job->remoteIp, job->remotePort, job->localIp, job->localPort);
        bool closed = false;
        // Runs without the lock, so other workers can proceed. Passing lastAllowed makes the
        // answer announce that the connection closes.
        bool ok = process_request(stream, job->lastAllowed, closed, nullptr);
        job->out = std::move(stream.out);
        // Bytes the routes did not consume, such as the start of a pipelined request, go back to
        // the connection.
        job->rest = stream.rest();
        job->closeAfter = !ok || closed || job->lastAllowed;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            m_done.push_back(std::move(job));
        }
        wake();
    }
}

void HttpFront::refuseAndClose(int fd, int status, const char* why) {
    const char* reason = status == 503 ? "Service Unavailable" : status == 408 ? "Request Timeout"
                         : status == 431 ? "Request Header Fields Too Large" : "Bad Request";
    std::string answer = cannedAnswer(status, reason, why);
    // One attempt that does not wait, because this runs on the loop thread; whatever the socket
    // will not take is given up.
    [[maybe_unused]] ssize_t n = send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    close(fd);
}

void HttpFront::forget(int fd) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end()) return;
    auto count = m_perAddress.find(it->second->remoteIp);
    // Entries that reach zero are removed so that the map does not grow with every address ever
    // seen.
    if (count != m_perAddress.end() && --count->second == 0) m_perAddress.erase(count);
    m_connections.erase(it);
}

void HttpFront::closeConnection(int fd) {
    if (m_connections.count(fd) == 0) return;
    // Destroys the Connection, so any reference to it is dead afterwards. The descriptor is passed
    // by value, which is why callers may pass c.fd.
    forget(fd);
    close(fd);
}

void HttpFront::acceptAll() {
    for (;;) {
        int fd = accept4(svr_sock_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // EAGAIN, or out of descriptors until some close
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        if (!peerOf(fd, true, c->remoteIp, c->remotePort) || !peerOf(fd, false, c->localIp, c->localPort)) {
            close(fd);
            continue;
        }
        if (m_connections.size() >= m_limits.maxConnections) {
            // The connection is not registered or counted yet, so it is refused directly, without
            // forget.
            refuseAndClose(fd, 503, "the server is busy");
            continue;
        }
        size_t& fromAddress = m_perAddress[c->remoteIp];
        if (fromAddress >= m_limits.maxPerAddress) {
            refuseAndClose(fd, 503, "too many connections from this address");
            continue;
        }
        ++fromAddress;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        c->deadline = Clock::now() + m_limits.requestTimeout;
        c->requestStarted = true;  // a new connection owes its first request within the request time
        m_connections[fd] = std::move(c);
    }
}

void HttpFront::readFrom(Connection& c) {
    char buffer[4096];
    for (;;) {
        ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (!c.requestStarted) {
                c.requestStarted = true;
                c.deadline = Clock::now() + m_limits.requestTimeout;
            }
            c.in.append(buffer, size_t(n));
            // Bytes left in the socket are not lost: poll reports them again once the connection
            // is back in Reading.
            if (c.in.size() > m_limits.maxHeaderBytes + payload_max_length_ + 4) break;  // enough to decide
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        closeConnection(c.fd);  // the client closed, or the connection failed
        return;
    }
    startIfComplete(c);
}

// Hands the connection's first request to a worker once all of it is in memory.
void HttpFront::startIfComplete(Connection& c) {
    size_t headEnd = c.in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (c.in.size() > m_limits.maxHeaderBytes) {
            // Copied first because forget destroys c.
            int fd = c.fd;
            forget(fd);
            refuseAndClose(fd, 431, "the request head is too long");
        }
        return;
    }
    // Counts the head with its blank line. With headEnd at 56, need is 60, and a Content-Length of
    // 20 raises it to 80; until then the connection stays in Reading.
    size_t need = headEnd + 4;
    bool closeAfter = false;
    std::string length = contentLength(c.in.substr(0, need));
    if (!length.empty()) {
        // At most nine digits keeps the value below 1000000000, so stoul cannot throw for range.
        bool digits = length.size() <= 9 && std::all_of(length.begin(), length.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        size_t body = digits ? size_t(std::stoul(length)) : 0;
        // A body over the limit is refused by the routes without being read; the connection cannot be reused.
        if (!digits || body > payload_max_length_) closeAfter = true;
        else need += body;
    }
    if (c.in.size() < need) return;
    auto job = std::make_unique<Job>();
    job->fd = c.fd;
    // The whole buffer moves, including bytes past this request; they return in rest. The clear
    // below is needed because a moved-from string has unspecified content.
    job->in = std::move(c.in);
    c.in.clear();
    job->remoteIp = c.remoteIp;
    job->localIp = c.localIp;
    job->remotePort = c.remotePort;
    job->localPort = c.localPort;
    // The + 1 counts this request: with a limit of 100, the hundredth arrives with served at 99
    // and is marked as the last.
    job->lastAllowed = closeAfter || c.served + 1 >= m_limits.maxRequestsPerConnection;
    c.state = Connection::State::Working;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_jobs.push_back(std::move(job));
    }
    m_jobReady.notify_one();
}

void HttpFront::finishJob(Job& job) {
    auto it = m_connections.find(job.fd);
    if (it == m_connections.end()) return;
    Connection& c = *it->second;
    ++c.served;
    // Nothing is read from the socket while Working, so c.in is still empty and this overwrites no
    // data.
    c.in = std::move(job.rest);
    c.out = std::move(job.out);
    c.outPos = 0;
    c.closeAfterWrite = job.closeAfter;
    c.state = Connection::State::Writing;
    // Set once for the whole answer; partial progress in flush does not extend it.
    c.deadline = Clock::now() + m_limits.writeTimeout;
    flush(c);
}

void HttpFront::flush(Connection& c) {
    while (c.outPos < c.out.size()) {
        ssize_t n = send(c.fd, c.out.data() + c.outPos, c.out.size() - c.outPos, MSG_NOSIGNAL);
        if (n > 0) {
            c.outPos += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // outPos keeps the place, and the loop calls again when POLLOUT reports room.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the loop waits for room
        closeConnection(c.fd);
        return;
    }
    if (c.closeAfterWrite) {
        shutdown(c.fd, SHUT_WR);
        closeConnection(c.fd);
        return;
    }
    c.out.clear();
    c.outPos = 0;
    c.state = Connection::State::Reading;
    // Leftover bytes count as a started request, whose time runs from now rather than from when
    // they came in.
    c.requestStarted = !c.in.empty();
    c.deadline = Clock::now() + (c.requestStarted ? m_limits.requestTimeout : m_limits.keepAliveTimeout);
    // Must stay the last step, as startIfComplete may refuse the request and destroy c.
    if (c.requestStarted) startIfComplete(c);  // a pipelined request is already here
}

void HttpFront::serve() {
    m_running = true;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_workersStop = false;
    }
    for (unsigned i = 0; i < m_limits.workers; ++i) m_workers.emplace_back([this] { runWorker(); });

    std::vector<pollfd> fds;
    while (!m_stop) {
        fds.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        fds.push_back({svr_sock_, POLLIN, 0});
        Clock::time_point now = Clock::now();
        // Caps the wait at one second even when no connection has a nearer deadline.
        Clock::time_point next = now + std::chrono::seconds(1);
        for (auto& [fd, c] : m_connections) {
            if (c->state == Connection::State::Working) continue;  // no deadline while the routes run
            short events = c->state == Connection::State::Reading ? POLLIN : POLLOUT;
            fds.push_back({fd, events, 0});
            next = std::min(next, c->deadline);
        }
        // The cast drops fractions, so 0.4 ms left would become 0 and poll would spin; the added 1
        // rounds up. A deadline already past is held at 0 or above, since a negative timeout waits
        // forever.
        int waitMs = int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1));
        int ready = poll(fds.data(), fds.size(), waitMs);
        if (ready < 0 && errno != EINTR) break;

        if (fds[0].revents & POLLIN) {
            // Reset before m_done is taken: an answer queued after the swap leaves the eventfd
            // readable, so the next poll returns at once.
            uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &count, sizeof count);
        }
        std::deque<std::unique_ptr<Job>> done;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            // The swap keeps the lock short, and the socket writes in finishJob happen outside it.
            done.swap(m_done);
        }
        for (auto& job : done) finishJob(*job);

        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            // Looked up again because finishJob may have closed this connection since poll
            // returned. Entries 0 and 1 are the eventfd and the listener.
            auto it = m_connections.find(fds[i].fd);
            if (it == m_connections.end()) continue;
            Connection& c = *it->second;
            if (c.state == Connection::State::Reading) readFrom(c);
            else if (c.state == Connection::State::Writing) flush(c);
        }
        // Comes after the loop over fds because a new socket may reuse a number closed in this
        // round, and an old event would then be applied to it.
        if (fds[1].revents & POLLIN) acceptAll();

        now = Clock::now();
        // Collected first, since closing erases from the map being walked. Only a request partly
        // received gets a 408; idle connections and stalled writes are closed without an answer.
        std::vector<std::pair<int, bool>> expired;  // socket, whether a request was under way
        for (auto& [fd, c] : m_connections)
            if (c->state != Connection::State::Working && c->deadline <= now)
                expired.push_back({fd, c->state == Connection::State::Reading && c->requestStarted});
        for (auto [fd, midRequest] : expired) {
            if (midRequest) {
                forget(fd);
                refuseAndClose(fd, 408, "the request did not arrive in time");
            } else {
                closeConnection(fd);
            }
        }
    }

    {
        // Changed under the mutex so that a worker between its test and its sleep cannot miss the
        // notification.
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_workersStop = true;
    }
    m_jobReady.notify_all();
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
    // The workers have been joined, so the queues need no lock. Answers not yet passed to
    // finishJob are discarded.
    m_jobs.clear();
    m_done.clear();
    std::vector<int> open;
    for (auto& [fd, c] : m_connections) open.push_back(fd);
    for (int fd : open) closeConnection(fd);
    m_running = false;
}

}  // namespace brinmoor::server
