// ListAppGcoin: the promoted-app list of the maker's service and the install report, on the wire. It sends the
// two requests and reads the list answer into plain entries, so the reading can be tested and fuzzed without
// any card or dialog.
//
// The answer is outside input. A body that is not a JSON array is refused as a whole (the caller keeps the list
// it has). Inside an array, an element that is not an object is skipped, and each member is taken only when it
// is a JSON string of sensible length. Because a package name becomes a settings key and an id becomes part of
// a file name, entries are held to stricter shapes than the wire allows: an entry without a well-formed package
// name is dropped (it could never be credited, and an arbitrary string could overwrite one of the game's own
// settings), as is a second entry for the same package; an id that could not name a file is kept for the
// install report but gives the card no icon. Whatever was dropped or ignored is told in one log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct AppGcoinEntry {
    std::string id;          // the service's id: names the icon file, sent in the install report
    std::string name;        // the card's title; empty keeps the card's default title
    std::string package;     // the app's package name, asked of the host and used as its settings key
    std::string linkIcon;    // where the icon picture is
    std::string linkApk;     // opened to install the app
    int coins = 0;           // paid once the app is installed
};

class ListAppGcoin {
public:
    static constexpr const char* kListTag = "onPostRequestListAppGcoin";
    static constexpr const char* kInstallTag = "requestToServerAppInstalledSuccess";  // names it in the log
    static constexpr size_t kMaxEntries = 50;
    static constexpr size_t kMaxIdBytes = 64;
    static constexpr size_t kMaxNameBytes = 120;
    static constexpr size_t kMaxPackageBytes = 200;
    static constexpr size_t kMaxLinkBytes = 2048;
    static constexpr int kMaxCoins = 1000;

    // Reads a list answer. False when the body is not a JSON array (`problem` says why); otherwise true, with
    // the usable entries in answer order and, when something was left out, `problem` saying what.
    static bool parse(const std::string& body, std::vector<AppGcoinEntry>& out, std::string* problem = nullptr);

    // Letters, digits, '_' and '-' only, and not too long: such an id may name the icon file.
    static bool isIconId(const std::string& id);
    // Dot-separated parts of letters, digits and '_', each starting with a letter, at least two parts.
    static bool isPackageName(const std::string& package);

    // Sends the list request when online (ZoEngine::whenOnline) and the service has an address; `onList` runs with the entries of an
    // array answer and never for a failed or refused one.
    static void requestList(int typeOs, std::function<void(std::vector<AppGcoinEntry>)> onList);
    // The install report for the card with `id`; its answer is not read. Nothing when offline.
    static void reportInstall(int typeOs, const std::string& id);

private:
    static void sendList(int typeOs, std::function<void(std::vector<AppGcoinEntry>)> onList);
    static void sendInstall(int typeOs, const std::string& id);
};
