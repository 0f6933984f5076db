/*
 * Answers the game's platform requests on a desktop: network state, links, shares, notices and the
 * daily gift. A background thread keeps connecting to the probe address and publishes the result
 * in two atomics, while a mutex and condition variable carry the stop request and announce each
 * answer. Links pass through openLink, which checks the URL before it starts the opener. Pictures
 * and link texts both end in saveShare, and its caller then shows a toast. The destructor joins
 * the thread, so the probe never outlives the host.
 */
#include "host/DesktopHost.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "host/DesktopSocial.h"
#include "host/ZoEngine.h"
#include "services/Common.h"

extern char** environ;

namespace {

// A toast's words, in the player's language.
std::string words(const char* key) { return Common::getInstance()->getStringforKey(key); }

// Where a file is, in full and in the player's terms: the home folder reads "~".
std::string placeForPlayer(const std::string& path) {
    // With HOME set to /home/player, "/home/player/shares/a.png" reads "~/shares/a.png". The slash
    // added to the prefix keeps "/home/player2/a.png" from matching. With HOME unset or empty the
    // full path is returned.
    const char* home = std::getenv("HOME");
    std::string prefix = home && *home ? std::string(home) + "/" : "";
    if (!prefix.empty() && path.compare(0, prefix.size(), prefix) == 0) return "~/" + path.substr(prefix.size());
    return path;
}

constexpr auto kProbeInterval = std::chrono::seconds(5);
constexpr auto kConnectTimeout = std::chrono::milliseconds(1500);
constexpr size_t kMaxShareBytes = 64u << 20;

// Splits at the last colon, or at the one after the bracket: "[::1]:443" has its bracket at 4 and
// the colon at 5, giving host "::1" and port "443". The outputs may already be written when it
// returns false, so callers use them only on true.
bool splitHostPort(const std::string& address, std::string& host, std::string& port) {
    size_t colon;
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':') return false;
        host = address.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = address.rfind(':');
        if (colon == std::string::npos) return false;
        host = address.substr(0, colon);
    }
    port = address.substr(colon + 1);
    // The length limit comes before std::stoi so that a long run of digits cannot overflow it and
    // throw. Five digits reach 99999 at most, and the range check then leaves 1 to 65535.
    if (host.empty() || port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int n = std::stoi(port);
    return n > 0 && n < 65536;
}

// Without a probe address, the network state is read passively: the machine is taken to be online when
// its routing table has a default route. Nothing is sent anywhere.
bool hasDefaultRoute() {
    std::string table;
    if (!ferry::FileUtils::readWholeFile("/proc/net/route", table)) return false;
    size_t line = table.find('\n');  // skip the header
    while (line != std::string::npos && line + 1 < table.size()) {
        size_t next = table.find('\n', line + 1);
        std::string row = table.substr(line + 1, next == std::string::npos ? std::string::npos : next - line - 1);
        // Iface Destination Gateway Flags ...: a default route has destination 00000000 and the "up" flag.
        char iface[64] = {0};
        unsigned long dest = 1, gateway = 0, flags = 0;
        if (std::sscanf(row.c_str(), "%63s %lx %lx %lx", iface, &dest, &gateway, &flags) == 4 && dest == 0 &&
            (flags & 0x1) && std::strcmp(iface, "lo") != 0)
            return true;
        line = next;
    }
    return false;
}

}  // namespace

// The probe runs on its own thread so that neither name resolution nor a slow connect can hold a frame;
// the main thread only ever reads two atomics.
struct DesktopHost::Probe {
    std::string host, port;
    std::atomic<bool> online{false};
    std::atomic<bool> answered{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
    std::chrono::milliseconds firstDelay{0};

    // Connects with a deadline, checking for shutdown in short slices so the destructor never waits long.
    bool connectOnce() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
        bool ok = false;
        // Tries the resolved addresses in order until one accepts. Connecting is the whole test:
        // no data is sent, and the socket is closed either way. The time-out applies to each
        // address, so three silent ones take about 4.5 seconds.
        for (addrinfo* a = found; a && !ok && !stopping(); a = a->ai_next) {
            int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
                ok = true;
            } else if (errno == EINPROGRESS) {
                auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
                while (!stopping() && std::chrono::steady_clock::now() < deadline) {
                    pollfd p{fd, POLLOUT, 0};
                    // A slice of 100 ms bounds how long a stop request goes unnoticed here. A
                    // time-out (r is 0) or an interrupted call goes round again until the
                    // deadline.
                    int r = poll(&p, 1, 100);
                    if (r < 0 && errno != EINTR) break;
                    if (r > 0) {
                        // Writable only means that the connect has ended, and a refused one ends
                        // that way too. SO_ERROR holds the outcome: 0 for connected, otherwise the
                        // error number.
                        int error = 0;
                        socklen_t len = sizeof error;
                        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
                        break;
                    }
                }
            }
            close(fd);
        }
        freeaddrinfo(found);
        return ok;
    }

    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex);
        return stop;
    }

    void run() {
        if (firstDelay.count() > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            if (wake.wait_for(lock, firstDelay, [this] { return stop; })) return;
        }
        for (;;) {
            bool ok = connectOnce();
            // online is stored before answered, so whoever sees the first answer also sees its
            // result. The mutex is taken before notifying because waitForProbe tests answered
            // under it; the notice then cannot fall between that test and the start of its wait.
            online.store(ok);
            answered.store(true);
            std::unique_lock<std::mutex> lock(mutex);
            wake.notify_all();
            // The pause counts from the end of an attempt. The predicate is tested before waiting,
            // which catches a stop set while connectOnce was running.
            if (wake.wait_for(lock, kProbeInterval, [this] { return stop; })) return;
        }
    }
};

DesktopHost::DesktopHost(Config config) : m_config(std::move(config)) {
    std::string address = ferry::UserDefault::getInstance()->getStringForKey(kProbeAddressKey,
                                                                             m_config.defaultProbeAddress);
    if (address.empty()) return;
    auto probe = std::make_unique<Probe>();
    if (!splitHostPort(address, probe->host, probe->port)) {
        ferry::log("host: probe address \"%s\" is not host:port; the game stays offline",
                   ferry::escapeForLog(address).c_str());
        return;
    }
    // The thread starts last, once host, port and delay are in place, because run reads them
    // without a lock. Its plain pointer stays valid since the destructor joins before m_probe is
    // released.
    probe->firstDelay = m_config.firstProbeDelay;
    m_probe = std::move(probe);
    m_probe->thread = std::thread([p = m_probe.get()] { p->run(); });
}

DesktopHost::~DesktopHost() {
    if (!m_probe) return;
    {
        // stop is set under the mutex so that the thread cannot miss the notice between testing it
        // and going to sleep. The lock ends before the join because the thread needs the mutex to
        // leave its wait.
        std::lock_guard<std::mutex> lock(m_probe->mutex);
        m_probe->stop = true;
    }
    m_probe->wake.notify_all();
    m_probe->thread.join();
}

bool DesktopHost::waitForProbe(std::chrono::milliseconds timeout) {
    if (!m_probe) return false;
    std::unique_lock<std::mutex> lock(m_probe->mutex);
    // Returns at once when an answer came before the call. A failed connect is an answer too, so
    // true does not mean online.
    return m_probe->wake.wait_for(lock, timeout, [this] { return m_probe->answered.load(); });
}

bool DesktopHost::networkStateKnown() const { return !m_probe || m_probe->answered.load(); }

bool DesktopHost::tryIsInternetConnection() {
    // The probe takes precedence. Without one, the routing table is read afresh on each query, and
    // only if the config asks for it.
    if (m_probe) return m_probe->online.load();
    return m_config.passiveNetworkCheck && hasDefaultRoute();
}

// The plug-in is in use only when it is switched on and has a graph service to speak to.
bool DesktopHost::isEnableFaceBookSDK() {
    return ferry::UserDefault::getInstance()->getBoolForKey(kFacebookKey, false) && DesktopSocial::isConfigured();
}

bool DesktopHost::isOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    std::string scheme = url.substr(0, schemeEnd);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    size_t hostStart = schemeEnd + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos) hostEnd = url.size();
    std::string authority = url.substr(hostStart, hostEnd - hostStart);
    size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') return false;
    // Covers the whole URL, path and query included, so other characters must already be
    // percent-encoded: a raw space is refused, "%20" passes.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\\' || c == '`' || c == '<' || c == '>') return false;
    return true;
}

void DesktopHost::openLink(const std::string& url) {
    if (!isOpenableUrl(url)) {
        ferry::log("host: refusing to open \"%s\": only plain http and https links are opened",
                   ferry::escapeForLog(url).c_str());
        return;
    }
    if (!m_config.openLinks) {
        ferry::log("host: would open %s (no desktop in this run)", ferry::escapeForLog(url, 2048).c_str());
        return;
    }
    // The URL is one argument of the opener, never shell text. The opener's chatter stays off our standard
    // output, which carries the event stream.
    posix_spawn_file_actions_t actions;
    // The file actions run in the child and leave the game's own descriptors alone. The opener
    // gets an empty standard input, and its standard output goes to standard error.
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    std::string opener = m_config.opener;
    char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno. On failure
    // there is no child to wait for.
    if (rc != 0) {
        ferry::log("host: cannot start %s: %s", opener.c_str(), std::strerror(rc));
        return;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reap it without blocking the frame
}

void DesktopHost::tryRateApp() {
    openLink(ferry::UserDefault::getInstance()->getStringForKey(kStoreUrlKey, kDefaultStoreUrl));
}

void DesktopHost::moreGame() {
    openLink(ferry::UserDefault::getInstance()->getStringForKey(kMoreGamesUrlKey, kDefaultMoreGamesUrl));
}

void DesktopHost::openURL(const std::string& url) { openLink(url); }

// A package counts as installed when the desktop has an application of that id, "<package>.desktop" in the XDG
// application folders. As for the desktop's own menus, the first folder holding the entry decides, and an
// entry marked Hidden=true is one the user removed.
bool DesktopHost::isAppInstalled(const std::string& package) {
    if (!ferry::FileUtils::isSafeFileName(package)) return false;
    // Unset or empty variables take their defaults; relative folders are ignored.
    auto variable = [](const char* name, const std::string& fallback) {
        const char* value = std::getenv(name);
        return value && value[0] ? std::string(value) : fallback;
    };
    const char* home = std::getenv("HOME");
    std::string dataHome = variable("XDG_DATA_HOME", "");
    if (dataHome.empty() || dataHome[0] != '/') dataHome = home && home[0] == '/' ? std::string(home) + "/.local/share" : "";
    // The user's folder goes first, so an entry there overrides a system one of the same name.
    // When dataHome is empty the list begins with an empty item, which the loop skips.
    std::string dirs = dataHome + ":" + variable("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string entry;
        int error = 0;
        if (!ferry::FileUtils::readWholeFile(dir + "/applications/" + package + ".desktop", entry, &error, 1u << 20))
            continue;
        for (size_t at = entry.find("Hidden"); at != std::string::npos; at = entry.find("Hidden", at + 1)) {
            // Only a key at the start of a line counts, so "X-Hidden=true" is passed over. Blanks
            // round the equals sign are allowed, while "HiddenNote=true" fails because no "="
            // follows the six letters.
            if (at > 0 && entry[at - 1] != '\n') continue;
            size_t value = entry.find_first_not_of(" \t", at + 6);
            if (value == std::string::npos || entry[value] != '=') continue;
            value = entry.find_first_not_of(" \t", value + 1);
            if (value != std::string::npos && entry.compare(value, 4, "true") == 0) return false;
        }
        return true;
    }
    return false;
}

void DesktopHost::processWhenAccBaned(const std::string& link) {
    // The link goes to the log only; the player sees a fixed message and nothing is opened.
    ferry::log("host: ban notice (%s)", ferry::escapeForLog(link).c_str());
    ZoEngine::displayMessage(words("HostBlocked"));
}

void DesktopHost::processWhenAppUpdate(const std::string& link) {
    ferry::log("host: update notice (%s)", ferry::escapeForLog(link).c_str());
    ZoEngine::displayMessage(words("HostUpdate"));
}

void DesktopHost::showNetworkOfflineAlertDialogJNI() {
    ZoEngine::displayMessage(words("HostOffline"));
}

// Share file names and the gift day both take their time from here, so a clock in the config moves
// both.
std::time_t DesktopHost::now() const { return m_config.clock ? m_config.clock() : std::time(nullptr); }

std::string DesktopHost::sharesDirectory() const { return ferry::FileUtils::getInstance()->getWritablePath() + "shares/"; }

std::string DesktopHost::saveShare(const std::string& bytes, const std::string& extension) {
    std::string dir = sharesDirectory();
    if (!ferry::FileUtils::createDirectories(dir)) {
        ferry::log("host: cannot create the shares folder %s", dir.c_str());
        return "";
    }
    std::time_t t = now();
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Several shares within one second get their own files.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = std::string("share-") + stamp;
        // The counter runs for the life of the host and does not restart each second: the first
        // share has no suffix, the second ends in "-1", the third in "-2". It also rises when a
        // name is already taken, so the next attempt tries a new one.
        if (m_shareCounter > 0) name += "-" + std::to_string(m_shareCounter);
        name += "." + extension;
        ++m_shareCounter;
        if (access((dir + name).c_str(), F_OK) == 0) continue;
        return ferry::FileUtils::writeFileAtomically(dir + name, bytes) ? name : "";
    }
    return "";
}

void DesktopHost::no_sdk_shareIMG(const std::string& picturePath) { keepPicture(picturePath); }

bool DesktopHost::keepPicture(const std::string& picturePath) {
    std::string full = picturePath;
    // A relative name must pass isSafeFileName before it is joined to the writable folder; an
    // absolute path is used as given. A refusal here is logged without a toast, unlike the
    // failures further down.
    if (!ferry::FileUtils::isAbsolutePath(full)) {
        if (!ferry::FileUtils::isSafeFileName(full)) {
            ferry::log("host: refusing to share \"%s\": not a file of the writable folder",
                       ferry::escapeForLog(picturePath).c_str());
            return false;
        }
        full = ferry::FileUtils::getInstance()->getWritablePath() + full;
    }
    std::string bytes;
    int error = 0;
    if (!ferry::FileUtils::readWholeFile(full, bytes, &error, kMaxShareBytes)) {
        ferry::log("host: cannot share picture %s: %s", full.c_str(), std::strerror(error));
        ZoEngine::displayMessage(words("SharePictureFailed"));
        return false;
    }
    // The extension follows the file name, not the bytes, which are copied unchanged: "Photo.JPEG"
    // is saved as jpg, other endings or none as png.
    std::string extension = "png";
    size_t dot = full.rfind('.');
    if (dot != std::string::npos) {
        std::string ext = full.substr(dot + 1);
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "jpg" || ext == "jpeg") extension = "jpg";
    }
    std::string name = saveShare(bytes, extension);
    if (name.empty()) {
        ZoEngine::displayMessage(words("SharePictureFailed"));
        return false;
    }
    ZoEngine::displayMessage(words("SharePictureSaved") + " " + placeForPlayer(sharesDirectory() + name));
    return true;
}

void DesktopHost::no_sdk_shareLink(const std::string& text) { keepLink(text); }

bool DesktopHost::keepLink(const std::string& text) {
    std::string name = saveShare(text + "\n", "txt");
    if (name.empty()) {
        ZoEngine::displayMessage(words("ShareLinkFailed"));
        return false;
    }
    ZoEngine::displayMessage(words("ShareLinkSaved") + " " + placeForPlayer(sharesDirectory() + name));
    return true;
}

bool DesktopHost::isReceiverGiftDaySuccess() {
    std::time_t t = now();
    std::tm local{};
    localtime_r(&t, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    ferry::UserDefault* settings = ferry::UserDefault::getInstance();
    // Asking also claims the gift: the first call on a local day stores the date and returns true,
    // and further calls that day return false. Callers should therefore ask only when ready to
    // hand it out.
    if (settings->getStringForKey(kGiftDayKey) == today) return false;
    settings->setStringForKey(kGiftDayKey, today);
    settings->flush();
    return true;
}

void DesktopHost::vunglePlayAd(const std::string& placement) {
    // No video is shown; the request is answered within the call, so a caller waiting for an
    // outcome gets one.
    Java_tollan_vungle_Vungle_nativeVungleAdUnavailable(placement);
}

void DesktopHost::supersonicPlayAd() { Java_tollan_vungle_Supersonics_nativeSonicReward(0); }
