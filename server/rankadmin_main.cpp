// brinmoor-rankadmin: fills and reads the reference ranking server's database.
//     brinmoor-rankadmin demo    --db FILE
//     brinmoor-rankadmin player  --db FILE --id ID --name NAME [--picture FILE.png|.jpg] [--plays 0|1]
//                                [--permissions user_friends,public_profile]
//     brinmoor-rankadmin token   --db FILE --id ID --token TOKEN     (the token the game's settings hold)
//     brinmoor-rankadmin friends --db FILE --id ID --with ID
//     brinmoor-rankadmin score   --db FILE --id ID --stage N --score N
//     brinmoor-rankadmin list    --db FILE
//     brinmoor-rankadmin analyze --db FILE   (after a large import: new tie ranges and planner statistics)
// --pg CONNINFO in place of --db FILE works on a PostgreSQL server. The server may be running meanwhile: its
// answers follow the database.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "server/AdminCommand.h"
#include "server/DemoRanking.h"
#include "server/RankDatabase.h"

using namespace brinmoor::server;

namespace {

int usage() {
    std::fputs("usage: brinmoor-rankadmin demo|player|token|friends|score|list|analyze --db FILE|--pg CONNINFO [options]\n"
               "  demo\n"
               "  player  --id ID --name NAME [--picture FILE] [--plays 0|1] [--permissions a,b]\n"
               "  token   --id ID --token TOKEN\n"
               "  friends --id ID --with ID\n"
               "  score   --id ID --stage N --score N\n"
               "  list\n"
               "  analyze   (after a large import)\n",
               stderr);
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "brinmoor-rankadmin: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    admin::Options opt;
    if (!opt.parse(argc, argv, 2)) return usage();
    if (opt("db").empty() == opt("pg").empty()) return usage();

    RankDatabase db;
    std::string error;
    if (!(opt.has("pg") ? db.openPostgres(opt("pg"), &error, 1) : db.open(opt("db"), &error, 0))) return fail(error);

    if (command == "demo") {
        if (!fillDemoRanking(db, &error)) return fail(error);
        std::printf("added the demo world; the player %s has the token %s\n", kDemoPlayerId, kDemoToken);
        return 0;
    }
    if (command == "player") {
        RankPlayer p;
        if (auto known = db.findPlayer(opt("id"), true)) p = *known;
        p.id = opt("id");
        p.name = opt("name", p.name);
        p.permissions = opt("permissions", p.permissions.empty() ? "user_friends,public_profile" : p.permissions);
        if (opt.has("plays")) p.playsGame = opt("plays") == "1";
        if (!opt("picture").empty() && !admin::readFile(opt("picture"), p.picture)) return fail("cannot read " + opt("picture"));
        if (!db.putPlayer(p, &error)) return fail(error);
        std::printf("player %s\n", p.id.c_str());
        return 0;
    }
    if (command == "token") {
        if (!db.setToken(opt("id"), opt("token"))) return fail("no player " + opt("id") + ", or a token of under 8 bytes");
        std::printf("token set for %s\n", opt("id").c_str());   // the token itself is not echoed
        return 0;
    }
    if (command == "friends") {
        if (!db.addFriendship(opt("id"), opt("with"))) return fail("cannot make those two friends");
        std::printf("%s and %s are friends\n", opt("id").c_str(), opt("with").c_str());
        return 0;
    }
    if (command == "score") {
        int stage = 0, score = 0;
        if (!admin::toInt(opt("stage"), stage) || !admin::toInt(opt("score"), score)) return fail("--stage and --score take whole numbers");
        if (!db.recordScore(opt("id"), stage, score))
            return fail("refused: stages are 0 to 38, scores 0 to " + std::to_string(RankDatabase::kMaxScore));
        std::printf("%s: stage %d, score %d\n", opt("id").c_str(), stage, score);
        return 0;
    }
    if (command == "analyze") {
        if (!db.analyze()) return fail("analyze failed");
        std::printf("analyzed\n");
        return 0;
    }
    if (command == "list") {
        for (const RankPlayer& p : db.listPlayers()) {
            auto s = db.findScore(p.id);
            std::printf("%-20s %-28s %-8s %s\n", p.id.c_str(), p.name.c_str(), p.playsGame ? "plays" : "invitable",
                        s ? (std::to_string(s->stage) + " stages, " + std::to_string(s->score)).c_str() : "no score");
        }
        return 0;
    }
    return usage();
}
