// brinmoor-appadmin: fills and reads the reference app service's database.
//     brinmoor-appadmin demo     --db FILE [--own-package PKG]
//     brinmoor-appadmin add      --db FILE --id ID --name NAME --package PKG --coins N --link URL
//                                [--icon FILE.png|.jpg] [--typeos N] [--position N]
//     brinmoor-appadmin remove   --db FILE --id ID
//     brinmoor-appadmin list     --db FILE [--typeos N]
//     brinmoor-appadmin game     --db FILE --package PKG [--id N] [--banned 0|1] [--latest-version X] [--link URL]
//     brinmoor-appadmin installs --db FILE
// The server may be running meanwhile: its answers follow the file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "server/AdminCommand.h"
#include "server/AppDatabase.h"
#include "server/DemoApps.h"

using namespace brinmoor::server;

namespace {

// Used by the demo command when --own-package is absent. The usage text spells out the same value,
// so change both together.
constexpr const char* kDefaultOwnPackage = "org.brinmoor.puzzles";

// Returns 2 so that main can end with it directly; a bad command line thus exits differently from
// a failed operation, for which fail returns 1.
int usage() {
    std::fputs("usage: brinmoor-appadmin demo|add|remove|list|game|installs --db FILE [options]\n"
               "  demo     --own-package PKG (default org.brinmoor.puzzles)\n"
               "  add      --id ID --name NAME --package PKG --coins N --link URL [--icon FILE] [--typeos N] [--position N]\n"
               "  remove   --id ID\n"
               "  list     [--typeos N]\n"
               "  game     --package PKG [--id N] [--banned 0|1] [--latest-version X] [--link URL]\n"
               "  installs\n",
               stderr);
    return 2;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "brinmoor-appadmin: %s\n", why.c_str());
    return 1;
}

}  // namespace

// The options are parsed and the database opened before the command word is looked at, so every
// branch can rely on an open db. Each branch returns its own exit status, and errors go to stderr,
// which leaves stdout to results.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    admin::Options opt;
    if (!opt.parse(argc, argv, 2)) return usage();
    if (opt("db").empty()) return usage();

    AppDatabase db;
    std::string error;
    if (!db.open(opt("db"), &error)) return fail(error);

    if (command == "demo") {
        // Stops at the first app that putApp refuses and names it; the apps before it have already
        // been put.
        for (const PromotedApp& app : demoApps(opt("own-package", kDefaultOwnPackage)))
            if (!db.putApp(app, &error)) return fail(app.id + ": " + error);
        std::printf("added the demo apps\n");
        return 0;
    }
    if (command == "add") {
        PromotedApp app;
        app.id = opt("id");
        app.name = opt("name");
        app.package = opt("package");
        app.linkApk = opt("link");
        // The defaults pass through the same conversion as typed values. A failed conversion
        // returns before putApp, so a mistyped number writes nothing.
        if (!admin::toInt(opt("coins", "0"), app.coins) || !admin::toInt(opt("typeos", "1"), app.typeOs) ||
            !admin::toInt(opt("position", "0"), app.position))
            return fail("--coins, --typeos and --position take whole numbers");
        if (!opt("icon").empty() && !admin::readFile(opt("icon"), app.icon)) return fail("cannot read " + opt("icon"));
        if (!db.putApp(app, &error)) return fail(error);
        std::printf("added %s\n", app.id.c_str());
        return 0;
    }
    if (command == "remove") {
        if (!db.removeApp(opt("id"))) return fail("no app " + opt("id"));
        std::printf("removed %s\n", opt("id").c_str());
        return 0;
    }
    if (command == "list") {
        // Without --typeos the list covers type 1 only, the same default that add gives a new app.
        int typeOs = 1;
        if (!admin::toInt(opt("typeos", "1"), typeOs)) return fail("--typeos takes a whole number");
        for (const PromotedApp& app : db.listApps(typeOs))
            std::printf("%-16s %-24s %-32s %4d coins  %s%s\n", app.id.c_str(), app.name.c_str(), app.package.c_str(),
                        app.coins, app.linkApk.c_str(), app.iconType.empty() ? "  (no icon)" : "");
        return 0;
    }
    if (command == "game") {
        GameInfo info;
        // Starts from the stored record, if there is one, so that options left out keep their
        // values: with only --latest-version 1.9 given, the id, banned state and link are written
        // back as they were read.
        if (auto known = db.findGameInfo(opt("package"))) info = *known;
        info.package = opt("package");
        if (opt.has("id") && !admin::toInt(opt("id"), info.id)) return fail("--id takes a whole number");
        // Only the exact text 1 bans; 0 or any other text lifts the ban.
        if (opt.has("banned")) info.banned = opt("banned") == "1";
        if (opt.has("latest-version")) {
            std::istringstream in(opt("latest-version"));
            // The classic locale makes the point the decimal separator whatever the global locale
            // is, so 1.9 is read whole rather than stopping at 1.
            in.imbue(std::locale::classic());
            if (!(in >> info.latestVersion)) return fail("--latest-version takes a number such as 1.9");
        }
        if (opt.has("link")) info.link = opt("link");
        if (!db.putGameInfo(info, &error)) return fail(error);
        // One decimal is shown, so a version of 1.94 prints as 1.9; the rounding affects this line
        // only.
        std::printf("%s: %s, latest version %.1f, link \"%s\"\n", info.package.c_str(),
                    info.banned ? "banned" : "not banned", info.latestVersion, info.link.c_str());
        return 0;
    }
    if (command == "installs") {
        for (const InstallCount& c : db.installCounts())
            std::printf("%-16s typeos %d: %lld\n", c.appId.c_str(), c.typeOs, static_cast<long long>(c.count));
        return 0;
    }
    // An unknown command gets here only after the database has been opened.
    return usage();
}
