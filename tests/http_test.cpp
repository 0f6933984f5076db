/*
 * Drives the shared HttpClient against a real server on loopback, then checks percentEncode by
 * itself. The client tests send a request and then call dispatchResponses by hand, as a frame loop
 * would; the callbacks run inside that call, on the test's own thread. The server answers on other
 * threads, and its atomic flags and its gate tell a test how far a request has come. The client is
 * a singleton and its callbacks write into local variables of the tests, so the fixture shuts it
 * down after each one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"

using namespace ferry;
using namespace std::chrono_literals;

namespace {

// A real HTTP server on a free loopback port, run on its own thread for one test.
class LoopbackServer {
public:
    // Shared by the /gate route and the test that uses it. Client and server must both handle this
    // many requests at once, or the gate times out.
    static constexpr int kGateSize = 3;

    LoopbackServer() {
        m_server.set_keep_alive_timeout(1);
        m_server.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello body", "text/plain");
            // Set inside the handler, before the server has written the answer to the socket. A
            // test that sees the flag still has to allow some time for the body to arrive.
            helloServed = true;
        });
        // Holds the answer until the test releases it (or a few seconds pass).
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Together with slowLeft this shows where the request is: entered but not left means
            // that the handler is still holding it.
            slowEntered = true;
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is checked before sleeping, so a release that came earlier is not
            // missed.
            m_wake.wait_for(lock, 3s, [this] { return m_released; });
            res.set_content("late", "text/plain");
            slowLeft = true;
        });
        // Answers 200 only once kGateSize requests are inside at the same time.
        m_server.Get("/gate", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_gateArrivals;
            // Wakes the earlier arrivals so that they count again. Waiting gives up the mutex,
            // which is what lets the next request in: the first two sleep, the third makes the
            // count 3 and all of them go on.
            m_wake.notify_all();
            bool full = m_wake.wait_for(lock, 3s, [this] { return m_gateArrivals >= kGateSize; });
            res.status = full ? 200 : 503;
            res.set_content("gate", "text/plain");
        });
        // The number in the path is the length of the body, so a test can ask for a size just at
        // or just over its limit.
        m_server.Get(R"(/big/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // No Content-Length: the size is only known while reading.
        m_server.Get(R"(/bigchunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            size_t size = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("text/plain", [size](size_t, httplib::DataSink& sink) {
                // The body goes out in two halves: 1001 becomes 500 and 501 bytes. Each half is
                // below a limit of 1000, so the client has to add up what it has received to
                // notice the excess.
                std::string chunk(size / 2, 'y');
                sink.write(chunk.data(), chunk.size());
                chunk.assign(size - size / 2, 'z');
                sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        m_server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // The redirect carries status 302. The test expects that status back as a failure,
            // which shows that the client did not follow it.
            res.set_redirect("file:///etc/passwd");
        });

        // The port is bound before the thread starts, so it is known by the time a test asks for
        // url().
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() is a no-op until the listen loop runs, so wait for it.
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }

    ~LoopbackServer() {
        // Lets a handler waiting in /slow go first; otherwise stopping and joining could take
        // until its three seconds are over.
        release();
        m_server.stop();
        m_thread.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int port() const { return m_port; }

    void release() {
        // The lock keeps the change from falling between a waiter's check and its sleep, where the
        // wake-up would be lost. Calling this twice does no harm, as happens when a test releases
        // before the destructor does.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

    // The flags are written by server threads and read by the test's thread without the mutex, so
    // they have to be atomic.
    std::atomic<bool> helloServed{false};
    std::atomic<bool> slowEntered{false};
    std::atomic<bool> slowLeft{false};

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::mutex m_mutex;
    // Serves both /slow and /gate, so a wake-up may be meant for the other route. Each waiter
    // therefore tests its own condition, and m_mutex guards the two fields below.
    std::condition_variable m_wake;
    bool m_released = false;
    int m_gateArrivals = 0;
};

// A loopback port that is bound but never listens, so connecting is refused at once.
class RefusingPort {
public:
    RefusingPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // The socket stays open for the object's whole life, which keeps the port reserved so that no
    // other program can start listening on it.
    ~RefusingPort() { ::close(m_fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/x"; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// Counts the calls instead of keeping a flag, so that an answer delivered twice shows up. The
// thread is kept to check where the callback ran.
struct Outcome {
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
};

// The callback keeps a reference to `out`, which must stay alive until the answer is delivered or
// the client is shut down.
HttpRequest requestFor(const std::string& url, const std::string& tag, Outcome& out) {
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.callback = [&out](const HttpResponse& r) {
        ++out.calls;
        out.response = r;
        out.thread = std::this_thread::get_id();
    };
    return request;
}

// Runs frames (dispatchResponses) until the condition holds; false after a few seconds without it.
bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition is checked before each dispatch, so the loop ends right after the dispatch
    // that met it. The tests about what waits for the next frame depend on no extra dispatch being
    // run.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        HttpClient::getInstance()->dispatchResponses();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Unlike pumpUntil this dispatches nothing, so a test can wait for the server and still show that
// no callback has run. It gives up after 2500 times 2 ms, about five seconds.
bool waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 2500 && !flag; ++i) std::this_thread::sleep_for(2ms);
    return flag;
}

struct Done {
    std::string tag;
    bool ok;
    long status;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Many of these tests provoke failures that would fill the log. The earlier setting is
        // kept, so that TearDown restores it instead of assuming it was off.
        m_wasQuiet = setLogQuiet(true);
        client->setTimeouts(2, 5);
        // TearDown does not touch this limit, so it is set here to undo a smaller one from an
        // earlier test.
        client->setMaxBodyBytes(HttpClient::kDefaultMaxBodyBytes);
        HttpClient::Observer observer;
        observer.onSent = [this](const std::string& url, const std::string& tag) { sent.push_back(url + " " + tag); };
        observer.onDone = [this](const std::string& tag, bool ok, long status) { done.push_back({tag, ok, status}); };
        client->setObserver(observer);
    }
    void TearDown() override {
        // Comes first, so that no request is still under way when the observer, the server and the
        // vectors it writes to go away.
        client->shutdown();
        client->setObserver({});
        client->setTimeouts(HttpClient::kDefaultConnectSeconds, HttpClient::kDefaultTotalSeconds);
        setLogQuiet(m_wasQuiet);
    }

    HttpClient* client = HttpClient::getInstance();
    LoopbackServer server;
    std::vector<std::string> sent;
    std::vector<Done> done;

private:
    bool m_wasQuiet = false;
};

TEST_F(HttpClientTest, Success_DeliversBodyAndTagOnTheMainThreadOnlyInDispatch) {
    Outcome out;
    client->send(requestFor(server.url("/hello"), "greet", out));
    // The observer hears of the request within send itself, before any dispatch.
    ASSERT_EQ(sent, std::vector<std::string>{server.url("/hello") + " greet"});

    // The answer is on its way or already waiting; without a dispatch it must stay undelivered.
    ASSERT_TRUE(waitFor(server.helloServed));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(client->pendingCount(), 1u);
    EXPECT_TRUE(done.empty());

    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.response.succeeded);
    EXPECT_EQ(out.response.status, 200);
    EXPECT_EQ(out.response.body, "hello body");
    EXPECT_EQ(out.response.tag, "greet");
    EXPECT_EQ(out.response.url, server.url("/hello"));
    EXPECT_EQ(out.response.error, "");
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_EQ(client->pendingCount(), 0u);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].tag, "greet");
    EXPECT_TRUE(done[0].ok);
    EXPECT_EQ(done[0].status, 200);

    // An answer is delivered once: another dispatch finds nothing left.
    client->dispatchResponses();
    EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, Failures_AreAnsweredInALaterDispatchWithStatus) {
    RefusingPort refusing;
    struct Case {
        const char* name;
        std::string url;
        long status;
    };
    // The status is what the server sent, even for a failure. It is 0 where no HTTP answer
    // arrived, including addresses that are refused without touching the network.
    const Case cases[] = {
        {"not found", server.url("/missing"), 404},
        {"connection refused", refusing.url(), 0},
        {"redirect to a file", server.url("/to-file"), 302},
        {"other scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", 0},
        {"control character", server.url("/hel\nlo"), 0},
        {"empty address", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        // Cleared for each case, so that the size of 1 below counts this request alone.
        done.clear();
        client->send(requestFor(c.url, c.name, out));
        EXPECT_EQ(out.calls, 0);
        ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
        EXPECT_FALSE(out.response.succeeded);
        EXPECT_EQ(out.response.status, c.status);
        EXPECT_NE(out.response.error, "");
        EXPECT_EQ(out.response.tag, c.name);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_FALSE(done[0].ok);
        EXPECT_EQ(done[0].status, c.status);
    }
    EXPECT_EQ(client->pendingCount(), 0u);
}

TEST_F(HttpClientTest, SlowServer_FailsAfterTheTotalTimeOut) {
    // One second to connect and 0.3 seconds in total. The server holds its answer for up to three
    // seconds, so the client's limit runs out first.
    client->setTimeouts(1, 0.3);
    Outcome out;
    client->send(requestFor(server.url("/slow"), "slow", out));
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(server.slowEntered);   // connected; it was the answer that never came
    EXPECT_FALSE(server.slowLeft);
    EXPECT_FALSE(out.response.succeeded);
    EXPECT_EQ(out.response.status, 0);
    EXPECT_NE(out.response.error, "");
}

TEST_F(HttpClientTest, SeveralRequests_AreInFlightAtOnce) {
    // The gate answers 200 only while all of them are inside the server together.
    Outcome outs[LoopbackServer::kGateSize];
    for (int i = 0; i < LoopbackServer::kGateSize; ++i) {
        client->send(requestFor(server.url("/gate"), "g" + std::to_string(i), outs[i]));
    }
    EXPECT_EQ(client->pendingCount(), size_t(LoopbackServer::kGateSize));
    // If the client sent them one after another, the first would wait alone at the gate for three
    // seconds and come back with 503.
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }));
    for (int i = 0; i < LoopbackServer::kGateSize; ++i) {
        EXPECT_EQ(outs[i].calls, 1);
        EXPECT_EQ(outs[i].response.status, 200) << "g" << i;
        EXPECT_EQ(outs[i].response.tag, "g" + std::to_string(i));
    }
}

TEST_F(HttpClientTest, BodyLimit_RefusesLongerAnswersWithOrWithoutALength) {
    // The limit itself is still allowed: 1000 bytes pass and 1001 fail.
    client->setMaxBodyBytes(1000);
    struct Case {
        const char* path;
        bool ok;
    };
    const Case cases[] = {
        {"/big/1000", true}, {"/big/1001", false}, {"/bigchunked/1000", true}, {"/bigchunked/1001", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome out;
        client->send(requestFor(server.url(c.path), "big", out));
        ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
        EXPECT_EQ(out.response.succeeded, c.ok);
        // A refused answer has an empty body, not the part that had arrived before the limit was
        // reached.
        EXPECT_EQ(out.response.body.size(), c.ok ? 1000u : 0u);
    }
}

TEST_F(HttpClientTest, CallbackSendingAgain_IsAnsweredInTheNextDispatchNotTheSameOne) {
    Outcome second;
    Outcome first;
    HttpRequest request = requestFor(server.url("/hello"), "first", first);
    // Keeps the original callback, so the replacement can still fill `first` before it sends
    // again.
    auto record = request.callback;
    request.callback = [&, record](const HttpResponse& r) {
        record(r);
        // Refused on the spot, so its answer is ready at once: it still must wait for the next frame.
        client->send(requestFor("ftp://127.0.0.1/x", "second", second));
        EXPECT_EQ(second.calls, 0);
    };
    client->send(request);
    ASSERT_TRUE(pumpUntil([&] { return first.calls > 0; }));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(client->pendingCount(), 1u);
    // A single dispatch is enough, because the refusal was already queued and needs no time on the
    // network.
    client->dispatchResponses();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.response.tag, "second");
}

TEST_F(HttpClientTest, ShutdownWithARequestInFlight_AbandonsItAndTheNextSendRestarts) {
    Outcome abandoned;
    client->send(requestFor(server.url("/slow"), "slow", abandoned));
    // Makes sure that the request has reached the server, so that shutdown meets one really in
    // flight and not one still waiting to start.
    ASSERT_TRUE(waitFor(server.slowEntered));

    client->shutdown();
    EXPECT_FALSE(server.slowLeft);   // it did not wait for the answer
    EXPECT_EQ(client->pendingCount(), 0u);

    server.release();
    ASSERT_TRUE(waitFor(server.slowLeft));
    // The server has now let its answer go. Twenty dispatches over about 100 ms give a late one
    // the chance to show up, and neither the callback nor the observer may hear of it.
    for (int i = 0; i < 20; ++i) {
        client->dispatchResponses();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(abandoned.calls, 0);
    EXPECT_TRUE(done.empty());

    Outcome fresh;
    client->send(requestFor(server.url("/hello"), "again", fresh));
    ASSERT_TRUE(pumpUntil([&] { return fresh.calls > 0; }));
    EXPECT_TRUE(fresh.response.succeeded);
    EXPECT_EQ(abandoned.calls, 0);
}

// Works byte by byte with upper-case hex digits. A space becomes %20 and not a plus sign, and a
// percent sign is itself encoded, so encoding a text twice changes it again.
TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The last case passes its length of 3 explicitly, since the string would otherwise end at the
    // zero byte and be empty.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a%20b"},
        {"100%+/?&=#", "100%25%2B%2F%3F%26%3D%23"},
        {"*'()!", "%2A%27%28%29%21"},
        {R"({"a":[1,2]})", "%7B%22a%22%3A%5B1%2C2%5D%7D"},
        {"Vi\xe1\xbb\x87t", "Vi%E1%BB%87t"},   // Việt: one UTF-8 letter, three bytes
        {std::string("\0\n\xff", 3), "%00%0A%FF"},
    };
    for (const Case& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
}

}  // namespace
