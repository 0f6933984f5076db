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

#include "server/AppDatabase.h"
#include "server/DemoApps.h"

using namespace brinmoor::server;

namespace {

constexpr const char* kDefaultOwnPackage = "org.brinmoor.puzzles";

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

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool toInt(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "brinmoor-appadmin: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string command = argv[1];
    std::map<std::string, std::string> opts;
    for (int i = 2; i < argc; i += 2) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0 || i + 1 >= argc) return usage();
        opts[key.substr(2)] = argv[i + 1];
    }
    auto opt = [&opts](const char* name, const std::string& fallback = "") {
        auto it = opts.find(name);
        return it == opts.end() ? fallback : it->second;
    };
    if (opt("db").empty()) return usage();

    AppDatabase db;
    std::string error;
    if (!db.open(opt("db"), &error)) return fail(error);

    if (command == "demo") {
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
        if (!toInt(opt("coins", "0"), app.coins) || !toInt(opt("typeos", "1"), app.typeOs) ||
            !toInt(opt("position", "0"), app.position))
            return fail("--coins, --typeos and --position take whole numbers");
        if (!opt("icon").empty() && !readFile(opt("icon"), app.icon)) return fail("cannot read " + opt("icon"));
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
        int typeOs = 1;
        if (!toInt(opt("typeos", "1"), typeOs)) return fail("--typeos takes a whole number");
        for (const PromotedApp& app : db.listApps(typeOs))
            std::printf("%-16s %-24s %-32s %4d coins  %s%s\n", app.id.c_str(), app.name.c_str(), app.package.c_str(),
                        app.coins, app.linkApk.c_str(), app.iconType.empty() ? "  (no icon)" : "");
        return 0;
    }
    if (command == "game") {
        GameInfo info;
        if (auto known = db.findGameInfo(opt("package"))) info = *known;
        info.package = opt("package");
        if (opts.count("id") && !toInt(opt("id"), info.id)) return fail("--id takes a whole number");
        if (opts.count("banned")) info.banned = opt("banned") == "1";
        if (opts.count("latest-version")) {
            std::istringstream in(opt("latest-version"));
            in.imbue(std::locale::classic());
            if (!(in >> info.latestVersion)) return fail("--latest-version takes a number such as 1.9");
        }
        if (opts.count("link")) info.link = opt("link");
        if (!db.putGameInfo(info, &error)) return fail(error);
        std::printf("%s: %s, latest version %.1f, link \"%s\"\n", info.package.c_str(),
                    info.banned ? "banned" : "not banned", info.latestVersion, info.link.c_str());
        return 0;
    }
    if (command == "installs") {
        for (const InstallCount& c : db.installCounts())
            std::printf("%-16s typeos %d: %lld\n", c.appId.c_str(), c.typeOs, static_cast<long long>(c.count));
        return 0;
    }
    return usage();
}
