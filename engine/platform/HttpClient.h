// HttpClient: sends the game's GET requests and hands the answers back on the main thread.
//
// Transfers run on one worker thread driving libcurl's multi interface, so several requests are in flight at
// once and the frame step never waits on the network. Finished answers wait in a queue until the director's
// frame step calls dispatchResponses(); only there do callbacks run, so game code never sees a callback from
// another thread, nor from inside send() (even an address refused on the spot is answered a frame later).
// Callbacks are kept on the main thread and never touch the worker, so whatever they capture is also
// destroyed on the main thread.
//
// Every call is for the main thread. shutdown() abandons whatever is in flight and stops the worker; the next
// send() starts a fresh one, so shutdown() doubles as a reset (timeouts, body limit and observer are kept).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/HttpRequest.h"

namespace ferry {

class HttpClient {
public:
    static constexpr double kDefaultConnectSeconds = 10;
    static constexpr double kDefaultTotalSeconds = 20;
    static constexpr size_t kDefaultMaxBodyBytes = 16 * 1024 * 1024;

    // Hooks for the runner's `http` / `http-done` event lines; either may be empty.
    struct Observer {
        std::function<void(const std::string& url, const std::string& tag)> onSent;
        std::function<void(const std::string& tag, bool ok, long status)> onDone;   // just before the callback
    };

    static HttpClient* getInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    void send(HttpRequest request);         // never runs the callback itself
    void dispatchResponses();               // runs the callbacks of every answer that has arrived; once a frame
    size_t pendingCount() const;            // sent and not yet delivered
    uint64_t sentCount() const { return m_nextId - 1; }   // requests sent since the start
    // Blocks until an answer is ready for the next dispatch, nothing is in flight, or `maxSeconds` of wall time
    // pass (false). For the headless runner, which must not outrun its loopback servers.
    bool waitForAnswer(double maxSeconds);
    // Applies to requests sent afterwards; both must be positive (fractions of a second are kept).
    void setTimeouts(double connectSeconds, double totalSeconds);
    void setMaxBodyBytes(size_t bytes);     // a longer answer fails; applies to requests sent afterwards
    void setObserver(Observer observer);
    void shutdown();                        // abandons requests in flight: their callbacks never run

private:
    struct Worker;
    struct Finished;
    struct Pending {
        std::string url;
        std::string tag;
        std::function<void(const HttpResponse&)> callback;
    };

    HttpClient();
    bool ensureWorker();
    void failLocally(uint64_t id, const std::string& error);
    void failOrphans(std::vector<Finished>& batch, const std::string& error);

    std::unique_ptr<Worker> m_worker;                  // null until the first send and after shutdown()
    std::unordered_map<uint64_t, Pending> m_pending;   // keyed by request id; ids are never reused
    std::vector<Finished> m_localDone;                 // failures decided in send(), delivered next dispatch
    uint64_t m_nextId = 1;
    bool ensureCurl();                                 // loads and starts libcurl at the first request
    bool m_curlTried = false;
    bool m_curlReady = false;                          // curl_global_init succeeded
    bool m_dispatching = false;                        // a callback calling dispatchResponses() is ignored
    long m_connectMs;
    long m_totalMs;
    size_t m_maxBodyBytes = kDefaultMaxBodyBytes;
    Observer m_observer;
};

}  // namespace ferry
