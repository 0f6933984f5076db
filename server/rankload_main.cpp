// brinmoor-rankload: the ranking server under load, on loopback. Fills a database with simulated players (when it
// has none yet), serves it from an in-process ranking server on 127.0.0.1, and drives it from many clients at
// once: readers ask for boards as fast as they are answered (or, with --read-rate, at that rate together, each
// latency then counted from the moment the request was due, so a client that falls behind shows it), submitters
// send scores at a fixed rate. Prints
// requests per second, p50/p99 latency and errors for each kind, then checks every accepted submission against
// the database ("lost" counts those it does not find).
//     brinmoor-rankload --db FILE | --pg CONNINFO [--players 1000000] [--seconds 20] [--readers 64]
//                       [--read-rate 0 (as fast as answered)] [--submit-rate 200] [--max-requests 5000000] [--pg-connections 16] [--sqlite-readers 8]
//                       [--seed 35]
// Bounded: at most --seconds of load (600 at most) and --max-requests requests.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/RankDatabase.h"
#include "server/RankServer.h"

using namespace brinmoor::server;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kHeavy = 50;   // players with the largest friends list

std::string simId(int64_t i) {
    char id[24];
    std::snprintf(id, sizeof id, "sim_%07lld", static_cast<long long>(i));
    return id;
}

// A spread like a puzzle game's: many players stop after a few stages, few pass them all; each stage passed
// gives 300 and its best time up to 300 more.
RankEntry simulatedPlayer(int64_t i, std::mt19937_64& random) {
    std::exponential_distribution<double> stages(1.0 / 9.0);
    int stage = std::min(RankDatabase::kLevels, int(stages(random)));
    int score = stage * 300 + (stage ? int(random() % uint64_t(stage * 300 + 1)) : 0);
    return {simId(i), stage, score, 1};
}

// Friends who play: a long tail around a median of 6, and kHeavy players at the limit of 5,000.
int friendCount(int64_t i, std::mt19937_64& random) {
    if (i < kHeavy) return RankDatabase::kMaxFriends;
    std::lognormal_distribution<double> spread(std::log(6.0), 1.1);
    return std::min(RankDatabase::kMaxFriends, int(spread(random)));
}

bool fill(RankDatabase& db, int64_t players, uint64_t seed) {
    const int64_t chunk = 50000;
    std::mt19937_64 random(seed);
    auto started = Clock::now();
    int64_t links = 0;
    for (int64_t from = 0; from < players; from += chunk) {
        std::vector<RankEntry> scores;
        std::vector<std::pair<std::string, std::string>> friends;
        for (int64_t i = from; i < std::min(players, from + chunk); ++i) {
            scores.push_back(simulatedPlayer(i, random));
            int n = friendCount(i, random);
            std::string id = scores.back().id;
            std::vector<int64_t> picked;
            for (int k = 0; k < n; ++k) picked.push_back(int64_t(random() % uint64_t(players)));
            std::sort(picked.begin(), picked.end());
            picked.erase(std::unique(picked.begin(), picked.end()), picked.end());   // each friend once
            for (int64_t f : picked)
                if (f != i) friends.emplace_back(id, simId(f));
        }
        links += int64_t(friends.size());
        if (!db.bulkLoad(scores, friends)) return false;
        std::fprintf(stderr, "\rfilled %lld of %lld players", static_cast<long long>(std::min(players, from + chunk)),
                     static_cast<long long>(players));
    }
    std::fprintf(stderr, "\n");
    bool analyzed = db.analyze();
    std::printf("filled %lld players and %lld friend links in %.1f s\n", static_cast<long long>(players),
                static_cast<long long>(links), std::chrono::duration<double>(Clock::now() - started).count());
    return analyzed;
}

struct Kind {
    const char* name;
    std::vector<double> latencies;   // milliseconds
    int64_t errors = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t at = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(at), v.end());
    return v[at];
}

int usage() {
    std::fputs("usage: brinmoor-rankload --db FILE | --pg CONNINFO [--players N] [--seconds S] [--readers N]\n"
               "                         [--read-rate N] [--submit-rate N] [--max-requests N] [--pg-connections N]\n"
               "                         [--sqlite-readers N] [--seed N]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> opts;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) return usage();
        opts[key.substr(2)] = argv[i + 1];
    }
    if (argc % 2 == 0) return usage();
    auto num = [&opts](const char* name, long long fallback, long long lo, long long hi) {
        auto it = opts.find(name);
        long long v = it == opts.end() ? fallback : std::atoll(it->second.c_str());
        return std::clamp(v, lo, hi);
    };
    if (opts.count("db") == opts.count("pg")) return usage();
    const int64_t players = num("players", 1000000, 1000, 10000000);
    const double seconds = double(num("seconds", 20, 1, 600));
    const int readers = int(num("readers", 64, 1, 512));
    const int readRate = int(num("read-rate", 0, 0, 100000));
    const int submitRate = int(num("submit-rate", 200, 0, 20000));
    const int64_t maxRequests = num("max-requests", 5000000, 1, 100000000);
    const uint64_t seed = uint64_t(num("seed", 35, 0, 1LL << 40));
    const int submitters = submitRate > 0 ? std::min(16, std::max(1, submitRate / 25)) : 0;

    RankDatabase db;
    std::string error;
    bool opened = opts.count("pg") ? db.openPostgres(opts["pg"], &error, int(num("pg-connections", 16, 1, 500)))
                                   : db.open(opts["db"], &error, int(num("sqlite-readers", 8, 0, 256)));
    if (!opened) {
        std::fprintf(stderr, "brinmoor-rankload: %s\n", error.c_str());
        return 1;
    }
    if (!db.findScore(simId(players - 1)) && !fill(db, players, seed)) {
        std::fprintf(stderr, "brinmoor-rankload: filling the database failed\n");
        return 1;
    }

    RankServer server(db, {"", 100, readers + submitters + 8});
    if (server.bindToAnyPort("127.0.0.1") <= 0) {
        std::fprintf(stderr, "brinmoor-rankload: cannot listen on loopback\n");
        return 1;
    }
    server.start();

    enum { kGlobal, kFriends, kHeavyFriends, kRank, kSubmit, kKinds };
    const char* names[kKinds] = {"global board", "friends board", "friends board (5,000)", "own rank +-5", "submission"};
    std::atomic<int64_t> sent{0};
    std::atomic<bool> stop{false};
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    auto running = [&] { return !stop && Clock::now() < deadline && sent++ < maxRequests; };
    std::vector<std::vector<Kind>> perThread(size_t(readers + submitters), std::vector<Kind>(kKinds));

    auto timed = [](httplib::Client& client, const std::string& path, Kind& kind, Clock::time_point due = {}) {
        auto start = due == Clock::time_point{} ? Clock::now() : due;
        auto res = client.Get(path);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (res && res->status == 200) kind.latencies.push_back(ms);
        else ++kind.errors;
        return res && res->status == 200;
    };

    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            std::mt19937_64 random(seed * 1000 + uint64_t(r));
            httplib::Client client("127.0.0.1", server.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            std::vector<Kind>& kinds = perThread[size_t(r)];
            // Paced readers start spread over one interval, so that the requests do not come in bursts.
            const auto every = std::chrono::duration<double>(readRate > 0 ? double(readers) / readRate : 0.0);
            auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(every * (double(r) / readers));
            while (running()) {
                Clock::time_point at{};
                if (readRate > 0) {
                    std::this_thread::sleep_until(due);
                    at = due;
                    due += std::chrono::duration_cast<Clock::duration>(every);
                }
                int pick = int(random() % 100);
                int64_t who = int64_t(random() % uint64_t(players));
                if (pick < 45) timed(client, "/brinmoor/getallrank.php", kinds[kGlobal], at);
                else if (pick < 80) timed(client, "/brinmoor/getfriendrank.php?idfb=" + simId(who), kinds[kFriends], at);
                else if (pick < 81) timed(client, "/brinmoor/getfriendrank.php?idfb=" + simId(who % kHeavy), kinds[kHeavyFriends], at);
                else timed(client, "/brinmoor/getmyrank.php?idfb=" + simId(who) + "&around=5", kinds[kRank], at);
            }
        });
    }
    // Each submitter owns the players whose number leaves its own remainder, and raises them one report at a
    // time, remembering what was accepted. The players it will raise are picked, and their records read, before
    // the clock starts, so that the clients do not read the database themselves under load.
    std::vector<std::map<int64_t, RankEntry>> accepted(static_cast<size_t>(submitters));
    std::vector<std::vector<int64_t>> targets(static_cast<size_t>(submitters));
    for (int s = 0; s < submitters; ++s) {
        std::mt19937_64 random(seed * 7777 + uint64_t(s));
        const int64_t planned = std::min<int64_t>(maxRequests, int64_t(seconds * submitRate / submitters) + 1);
        // Only players who can still be raised (earlier runs raised the same ones), so that every turn sends.
        for (int64_t k = 0, tries = 0; k < planned && tries < 20 * planned; ++tries) {
            int64_t who = int64_t(random() % uint64_t(players / submitters)) * submitters + s;
            if (who >= players) continue;
            auto known = accepted[size_t(s)].find(who);
            if (known == accepted[size_t(s)].end())
                known = accepted[size_t(s)].emplace(who, db.findScore(simId(who)).value_or(RankEntry{simId(who)})).first;
            if (known->second.score >= RankDatabase::kMaxScore - 600 || known->second.stage >= RankDatabase::kLevels - 1)
                continue;
            targets[size_t(s)].push_back(who);
            ++k;
        }
    }
    std::vector<std::map<int64_t, RankEntry>> known = accepted;
    for (auto& mine : accepted) mine.clear();
    for (int s = 0; s < submitters; ++s) {
        threads.emplace_back([&, s] {
            std::mt19937_64 random(seed * 7777 + uint64_t(s) + 1);
            httplib::Client client("127.0.0.1", server.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            Kind& kind = perThread[size_t(readers + s)][kSubmit];
            const auto every = std::chrono::duration<double>(double(submitters) / submitRate);
            auto next = Clock::now();
            size_t turn = 0;
            while (turn < targets[size_t(s)].size() && running()) {
                std::this_thread::sleep_until(next);
                const Clock::time_point due = next;   // a submitter that falls behind shows it in its latency
                next += std::chrono::duration_cast<Clock::duration>(every);
                int64_t who = targets[size_t(s)][turn++];
                RankEntry& now = known[size_t(s)][who];
                if (now.score >= RankDatabase::kMaxScore - 300 || now.stage >= RankDatabase::kLevels) continue;
                RankEntry raised = now;
                raised.stage += 1;
                raised.score += 300 + int(random() % 300);
                std::string query = "idfb=" + raised.id + "&stage=" + std::to_string(raised.stage) + "&score=" +
                                    std::to_string(raised.score);
                bool ok = random() % 5 == 0
                              ? timed(client, "/brinmoor/user.php?" + query + "&friends=" +
                                                  httplib::detail::encode_query_param("[\"" + simId(who ^ 1) + "\",\"" + simId(who ^ 2) + "\"]"),
                                      kind, due)
                              : timed(client, "/brinmoor/savescore.php?" + query, kind, due);
                if (ok) accepted[size_t(s)][who] = now = raised;
            }
        });
    }
    auto started = Clock::now();
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    server.stop();

    std::printf("%s, %lld players, %d readers %s, %d submitters at %d/s, %.1f s\n",
                opts.count("pg") ? "PostgreSQL" : "SQLite", static_cast<long long>(players), readers,
                readRate > 0 ? ("at " + std::to_string(readRate) + "/s").c_str() : "as fast as answered", submitters,
                submitRate, elapsed);
    std::printf("%-24s %10s %10s %9s %9s %8s\n", "request", "count", "per s", "p50 ms", "p99 ms", "errors");
    int64_t reads = 0, errors = 0;
    std::vector<double> allReads;
    for (int k = 0; k < kKinds; ++k) {
        Kind all{names[k], {}, 0};
        for (auto& t : perThread) {
            all.latencies.insert(all.latencies.end(), t[size_t(k)].latencies.begin(), t[size_t(k)].latencies.end());
            all.errors += t[size_t(k)].errors;
        }
        if (k != kSubmit) {
            reads += int64_t(all.latencies.size());
            allReads.insert(allReads.end(), all.latencies.begin(), all.latencies.end());
        }
        errors += all.errors;
        size_t n = all.latencies.size();
        std::printf("%-24s %10zu %10.0f %9.2f %9.2f %8lld\n", names[k], n, double(n) / elapsed,
                    percentile(all.latencies, 0.5), percentile(all.latencies, 0.99), static_cast<long long>(all.errors));
    }
    std::printf("%-24s %10lld %10.0f %9.2f %9.2f\n", "all board reads", static_cast<long long>(reads),
                double(reads) / elapsed, percentile(allReads, 0.5), percentile(allReads, 0.99));

    int64_t checked = 0, lost = 0;
    for (auto& mine : accepted)
        for (auto& [who, entry] : mine) {
            ++checked;
            std::optional<RankEntry> stored = db.findScore(entry.id);
            if (!stored || stored->score < entry.score || stored->stage < entry.stage) ++lost;
        }
    std::printf("submissions accepted: %lld players raised, %lld of them not found as accepted (lost); errors: %lld\n",
                static_cast<long long>(checked), static_cast<long long>(lost), static_cast<long long>(errors));
    return errors == 0 && lost == 0 ? 0 : 1;
}
