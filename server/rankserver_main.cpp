// brinmoor-rankserver: the reference ranking server, and the graph service it emulates, on one address, serving a
// database that brinmoor-rankadmin fills.
//     brinmoor-rankserver --db FILE | --pg CONNINFO [--pg-connections 16] [--sqlite-readers 8] [--threads N]
//                         [--host 127.0.0.1]
//                         [--port 8091] [--public-url http://HOST:PORT]
// --db keeps the ranking in an SQLite file; --pg on a PostgreSQL server (a libpq connection string, e.g.
// "host=127.0.0.1 port=5432 dbname=brinmoor user=brinmoor"; a password is better kept in ~/.pgpass or PGPASSWORD
// than on the command line). The schema is created or brought up to date at start.
// Stops cleanly on Ctrl-C or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "server/RankDatabase.h"
#include "server/RankServer.h"

using namespace brinmoor::server;

namespace {
int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s --db FILE | --pg CONNINFO [--pg-connections 16] [--sqlite-readers 8] [--threads N] [--host 127.0.0.1] "
                 "[--port 8091] [--public-url http://HOST:PORT]\n",
                 program);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string db = "", pg, host = "127.0.0.1", publicUrl;
    // Measured at a million players on 15 cores (README): about one connection a core; more only queue in the
    // database server instead of here.
    int port = 8091, connections = 16, readers = 8, threads = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage(argv[0]);
        std::string value = argv[++i];
        if (arg == "--db") db = value;
        else if (arg == "--pg") pg = value;
        else if (arg == "--pg-connections") connections = std::atoi(value.c_str());
        else if (arg == "--sqlite-readers") readers = std::atoi(value.c_str());
        else if (arg == "--threads") threads = std::atoi(value.c_str());
        else if (arg == "--host") host = value;
        else if (arg == "--public-url") publicUrl = value;
        else if (arg == "--port") port = std::atoi(value.c_str());
        else return usage(argv[0]);
    }
    if (db.empty() == pg.empty() || port <= 0 || port > 65535 || connections < 1 || connections > 1000 || readers < 0 ||
        readers > 256 || threads < 0 || threads > 4096)
        return usage(argv[0]);

    RankDatabase database;
    std::string error;
    if (!(pg.empty() ? database.open(db, &error, readers) : database.openPostgres(pg, &error, connections))) {
        std::fprintf(stderr, "brinmoor-rankserver: %s\n", error.c_str());
        return 1;
    }
    // The signals go to one waiting thread, which may call into the server; a handler could not.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    RankServer server(database, {publicUrl, 100, threads});
    if (!server.bind(host, port)) {
        std::fprintf(stderr, "brinmoor-rankserver: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    // The connection string is not echoed: it may hold a password.
    std::printf("brinmoor-rankserver: serving %s on http://%s:%d\n", pg.empty() ? db.c_str() : "the PostgreSQL database",
                host.c_str(), port);
    std::fflush(stdout);
    server.listen();
    // A stop that did not come from a signal leaves the waiter waiting: wake it.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
