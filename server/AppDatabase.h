// AppDatabase: the reference app service's store, one SQLite file. It holds the promoted apps (with their icons),
// what the service tells each game about itself (banned, latest version, the link for its notices), and the
// install reports. Every statement is prepared with bound parameters; nothing from a request is ever pasted into
// SQL. Safe to use from several server threads at once (one connection behind a mutex).
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace brinmoor::server {

struct PromotedApp {
    std::string id;          // letters, digits, '_' and '-': it names the icon on the game's side
    std::string name;
    std::string package;
    std::string linkApk;
    int coins = 0;
    int typeOs = 1;          // the platform the app is listed for
    int position = 0;        // list order, then the id
    std::string icon;        // PNG or JPEG bytes; may be empty
    std::string iconType;    // "image/png" or "image/jpeg" when there is an icon
};

struct GameInfo {
    std::string package;
    int id = 0;                  // "idApp" in the answer
    bool banned = false;
    double latestVersion = 0;    // a game reporting a lower version is told to update
    std::string link;            // "linkApk"; empty leaves it out of the answer
};

struct InstallCount {
    std::string appId;
    int typeOs = 0;
    int64_t count = 0;
};

class AppDatabase {
public:
    AppDatabase() = default;
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // Opens (creating when needed) the file and its tables; ":memory:" for a throw-away store.
    bool open(const std::string& path, std::string* error = nullptr);

    // The shapes the service accepts, shared by the admin command and the request checks.
    static bool isAppId(const std::string& id);
    static bool isPackageName(const std::string& package);
    static std::string iconTypeOf(const std::string& bytes);  // "" unless PNG or JPEG

    bool putApp(const PromotedApp& app, std::string* error = nullptr);   // insert or replace by id
    bool removeApp(const std::string& id);                               // false when there was none
    std::vector<PromotedApp> listApps(int typeOs, bool withIcons = false);
    std::optional<PromotedApp> findApp(const std::string& id, bool withIcon = true);

    bool putGameInfo(const GameInfo& info, std::string* error = nullptr);
    std::optional<GameInfo> findGameInfo(const std::string& package);

    // Records one install report. A repeat of the same report (app, platform, client) changes nothing:
    // returns 1 when recorded, 0 when it was already there, -1 on failure.
    int recordInstall(const std::string& appId, int typeOs, const std::string& client);
    std::vector<InstallCount> installCounts();

private:
    bool exec(const char* sql, std::string* error);
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

}  // namespace brinmoor::server
