#include "engine/platform/HttpClient.h"

#include <chrono>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "engine/base/Log.h"

namespace ferry {

std::string percentEncode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

namespace {

constexpr size_t kMaxUrlLength = 8192;
constexpr long kMaxTimeoutMs = 24L * 3600 * 1000;

long secondsToMs(double seconds) {
    return std::clamp(std::lround(seconds * 1000.0), 1L, kMaxTimeoutMs);
}

// Addresses and tags come from servers and settings; keep control bytes and megabytes out of the log.
std::string printable(const std::string& text) {
    constexpr size_t kMax = 200;
    std::string out = text.substr(0, kMax);
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    if (text.size() > kMax) out += "...";
    return out;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Why the address may not be handed to curl, or empty when it may. curl would refuse most of these too, but
// deciding here keeps a hostile address from reaching any protocol code at all.
std::string addressProblem(const std::string& url) {
    if (url.empty()) return "empty address";
    if (url.size() > kMaxUrlLength) return "address longer than 8192 bytes";
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return "address holds a space or control character";
    }
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        return "only http and https addresses are allowed";
    }
    return {};
}

}  // namespace

// What the worker hands back: the request id and the answer, still without the tag and address, which stay
// on the main thread.
struct HttpClient::Finished {
    uint64_t id = 0;
    HttpResponse response;
};

// The worker thread and what it shares with the main thread. Everything below `mutex` is guarded by it; the
// curl handles belong to the worker thread alone, except that curl_multi_wakeup() may be called from any
// thread.
struct HttpClient::Worker {
    struct Job {
        uint64_t id;
        std::string url;
        long connectMs;
        long totalMs;
        size_t maxBodyBytes;
        std::vector<std::string> headers;
    };

    // One easy handle's state; curl writes into it through CURLOPT_WRITEDATA.
    struct Transfer {
        uint64_t id = 0;
        CURL* easy = nullptr;
        std::string body;
        size_t maxBodyBytes = 0;
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;   // freed with the transfer, after its easy handle
        ~Transfer() { curl_slist_free_all(headers); }
    };

    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> crashed{false};   // the loop died on an exception; its requests will never finish

    std::mutex mutex;
    bool stopping = false;
    std::vector<Job> incoming;
    std::vector<Finished> finished;

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        if (thread.joinable()) {
            curl_multi_wakeup(multi);
            thread.join();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    void enqueue(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(multi);
    }

    void takeFinished(std::vector<Finished>& out) {
        std::lock_guard<std::mutex> lock(mutex);
        for (Finished& f : finished) out.push_back(std::move(f));
        finished.clear();
    }

    bool hasFinished() {
        std::lock_guard<std::mutex> lock(mutex);
        return !finished.empty();
    }

    static size_t writeBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // Returning short makes curl abort the transfer with CURLE_WRITE_ERROR.
        if (bytes > transfer->maxBodyBytes - transfer->body.size()) {
            transfer->tooLarge = true;
            return 0;
        }
        try {
            transfer->body.append(data, bytes);
        } catch (...) {
            transfer->tooLarge = true;
            return 0;
        }
        return bytes;
    }

    static Finished failure(uint64_t id, const std::string& error) {
        Finished f;
        f.id = id;
        f.response.error = error;
        return f;
    }

    // Returns false when the handle could not be set up safely; the caller reports the request as failed.
    static bool configure(CURL* easy, const Job& job, Transfer* transfer) {
        bool ok = true;
        ok &= curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str()) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075500
        ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
        ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
        ok &= curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK;
        // Time-outs must not raise SIGALRM in a game that owns its signals.
        ok &= curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, job.totalMs) == CURLE_OK;
        // A declared length over the limit fails before any byte is read; the write callback catches the rest,
        // after decompression, so a small compressed bomb cannot grow past the limit either.
        ok &= curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBodyBytes)) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::writeBody) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText) == CURLE_OK;
        for (const std::string& header : job.headers) {
            if (header.find_first_of("\r\n") != std::string::npos || header.find(':') == std::string::npos)
                return false;   // one line of "Name: value", never a second header smuggled in
            curl_slist* more = curl_slist_append(transfer->headers, header.c_str());
            if (!more) return false;
            transfer->headers = more;
        }
        if (transfer->headers) {
            ok &= curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers) == CURLE_OK;
            ok &= curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L) == CURLE_OK;
        }
        // Nice to have; a curl without them still works.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "ferry-http/1");
#if LIBCURL_VERSION_NUM >= 0x075700
        // Abandoning a transfer mid-lookup must not wait for the resolver thread.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        return ok;
    }

    static Finished finish(Transfer& transfer, CURLcode result) {
        Finished f;
        f.id = transfer.id;
        HttpResponse& r = f.response;
        long status = 0;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) r.status = status;
        if (result == CURLE_OK) {
            r.succeeded = r.status >= 200 && r.status < 300;
            if (!r.succeeded) r.error = format("HTTP status %ld", r.status);
            r.body = std::move(transfer.body);
        } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = format("answer longer than %zu bytes", transfer.maxBodyBytes);
        } else {
            r.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result);
        }
        return f;
    }

    void run() {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
        std::vector<Job> jobs;
        std::vector<Finished> done;
        try {
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (stopping) break;
                    jobs.swap(incoming);
                }
                for (const Job& job : jobs) start(job, active, done);
                jobs.clear();

                int running = 0;
                curl_multi_perform(multi, &running);
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                    if (msg->msg != CURLMSG_DONE) continue;
                    CURL* easy = msg->easy_handle;      // msg dies with the handle: copy what we need first
                    CURLcode result = msg->data.result;
                    auto it = active.find(easy);
                    if (it == active.end()) continue;
                    done.push_back(finish(*it->second, result));
                    curl_multi_remove_handle(multi, easy);
                    curl_easy_cleanup(easy);
                    active.erase(it);
                }
                if (!done.empty()) {
                    std::lock_guard<std::mutex> lock(mutex);
                    for (Finished& f : done) finished.push_back(std::move(f));
                    done.clear();
                }
                // curl shortens the wait to its own next timer; enqueue() and the destructor wake it early.
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
        } catch (...) {
            crashed = true;
        }
        for (auto& entry : active) {
            curl_multi_remove_handle(multi, entry.first);
            curl_easy_cleanup(entry.first);
        }
    }

    void start(const Job& job, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active,
               std::vector<Finished>& done) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->maxBodyBytes = job.maxBodyBytes;
        CURL* easy = curl_easy_init();
        if (!easy) {
            done.push_back(failure(job.id, "could not create a transfer"));
            return;
        }
        transfer->easy = easy;
        if (!configure(easy, job, transfer.get())) {
            curl_easy_cleanup(easy);
            done.push_back(failure(job.id, "could not set up a safe transfer"));
            return;
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            done.push_back(failure(job.id, "could not start the transfer"));
            return;
        }
        active.emplace(easy, std::move(transfer));
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient instance;
    return &instance;
}

HttpClient::HttpClient()
    : m_connectMs(secondsToMs(kDefaultConnectSeconds)), m_totalMs(secondsToMs(kDefaultTotalSeconds)) {}

bool HttpClient::ensureCurl() {
    // At the first request, not at start-up: loading libcurl and its TLS library costs more than the rest of
    // the program's start. Once per process, on the main thread, before the HTTP worker exists (no other thread
    // of ours touches curl or TLS). No matching curl_global_cleanup(): it would run during static destruction,
    // after which other code in the process could still touch curl or its TLS library.
    if (!m_curlTried) {
        m_curlTried = true;
        CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
        m_curlReady = rc == CURLE_OK;
        if (!m_curlReady) log("http: curl failed to start (%s); every request will fail", curl_easy_strerror(rc));
    }
    return m_curlReady;
}

HttpClient::~HttpClient() {
    shutdown();
}

bool HttpClient::ensureWorker() {
    // A crashed worker stays until dispatchResponses() has failed its requests; those sent meanwhile fail too.
    if (m_worker) return true;
    auto worker = std::make_unique<Worker>();
    worker->multi = curl_multi_init();
    if (!worker->multi) return false;
    try {
        worker->thread = std::thread([w = worker.get()] { w->run(); });
    } catch (const std::exception& e) {
        log("http: could not start the worker thread: %s", e.what());
        return false;
    }
    m_worker = std::move(worker);
    return true;
}

void HttpClient::failLocally(uint64_t id, const std::string& error) {
    Finished f;
    f.id = id;
    f.response.error = error;
    m_localDone.push_back(std::move(f));
}

void HttpClient::send(HttpRequest request) {
    uint64_t id = m_nextId++;
    auto onSent = m_observer.onSent;   // a copy: the hook may replace the observer
    if (onSent) onSent(request.url, request.tag);

    std::string problem = addressProblem(request.url);
    Worker::Job job{id, request.url, m_connectMs, m_totalMs, m_maxBodyBytes, std::move(request.headers)};
    m_pending.emplace(id, Pending{std::move(request.url), std::move(request.tag), std::move(request.callback)});
    if (!problem.empty()) {
        failLocally(id, problem);
    } else if (!ensureCurl()) {
        failLocally(id, "curl failed to start");
    } else if (!ensureWorker()) {
        failLocally(id, "could not start the HTTP worker");
    } else {
        m_worker->enqueue(std::move(job));
    }
}

// The worker died: nothing it was given will come back, so answer those requests now.
void HttpClient::failOrphans(std::vector<Finished>& batch, const std::string& error) {
    std::unordered_set<uint64_t> answered;
    for (const Finished& f : batch) answered.insert(f.id);
    for (const auto& entry : m_pending) {
        if (answered.count(entry.first)) continue;
        Finished f;
        f.id = entry.first;
        f.response.error = error;
        batch.push_back(std::move(f));
    }
}

void HttpClient::dispatchResponses() {
    if (m_dispatching || m_pending.empty()) return;
    std::vector<Finished> batch = std::move(m_localDone);
    m_localDone.clear();
    if (m_worker) {
        bool dead = m_worker->crashed;   // read first: once set, the worker has handed over all it will
        m_worker->takeFinished(batch);
        if (dead) {
            log("http: the worker stopped unexpectedly; %zu request(s) fail", m_pending.size());
            m_worker.reset();
            failOrphans(batch, "the HTTP worker stopped");
        }
    }
    if (batch.empty()) return;

    // Answers arriving while callbacks run wait for the next frame, so a callback that sends again is never
    // answered from inside this loop. If a callback throws, the rest of the batch is kept for the next call.
    size_t next = 0;
    struct Guard {
        HttpClient* self;
        std::vector<Finished>& batch;
        size_t& next;
        ~Guard() {
            self->m_dispatching = false;
            if (next < batch.size()) {
                self->m_localDone.insert(self->m_localDone.begin(), std::make_move_iterator(batch.begin() + next),
                                         std::make_move_iterator(batch.end()));
            }
        }
    } guard{this, batch, next};
    m_dispatching = true;

    while (next < batch.size()) {
        Finished& f = batch[next++];
        auto it = m_pending.find(f.id);
        if (it == m_pending.end()) continue;   // a callback earlier in this batch called shutdown()
        Pending pending = std::move(it->second);
        m_pending.erase(it);
        HttpResponse& r = f.response;
        r.tag = std::move(pending.tag);
        r.url = std::move(pending.url);
        if (!r.succeeded) log("http: %s (tag \"%s\") failed: %s", printable(r.url).c_str(),
                              printable(r.tag).c_str(), r.error.c_str());
        auto onDone = m_observer.onDone;
        if (onDone) onDone(r.tag, r.succeeded, r.status);
        if (pending.callback) pending.callback(r);
    }
}

size_t HttpClient::pendingCount() const {
    return m_pending.size();
}

bool HttpClient::waitForAnswer(double maxSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(int64_t(maxSeconds * 1e6));
    for (;;) {
        if (m_pending.empty() || !m_localDone.empty() || !m_worker || m_worker->crashed || m_worker->hasFinished())
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void HttpClient::setTimeouts(double connectSeconds, double totalSeconds) {
    if (!(connectSeconds > 0) || !(totalSeconds > 0)) {
        log("http: ignoring time-outs %g / %g s; both must be positive", connectSeconds, totalSeconds);
        return;
    }
    m_connectMs = secondsToMs(connectSeconds);
    m_totalMs = secondsToMs(totalSeconds);
}

void HttpClient::setMaxBodyBytes(size_t bytes) {
    if (bytes == 0) {
        log("http: ignoring a body limit of 0 bytes");
        return;
    }
    m_maxBodyBytes = bytes;
}

void HttpClient::setObserver(Observer observer) {
    m_observer = std::move(observer);
}

void HttpClient::shutdown() {
    m_worker.reset();   // wakes the worker, which drops its transfers and exits
    if (!m_pending.empty()) log("http: shutting down with %zu request(s) unanswered", m_pending.size());
    // Swapped out first: destroying a callback's captures may reach back into this client.
    std::unordered_map<uint64_t, Pending> abandoned;
    abandoned.swap(m_pending);
    m_localDone.clear();
}

}  // namespace ferry
