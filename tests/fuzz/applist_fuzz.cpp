// Promoted-app list answers, as a hostile or broken server could send them. Beyond not crashing: every entry the
// reader keeps has a package name that cannot collide with the game's own settings keys, stays within the
// lengths and reward range the cards rely on, and appears once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "coins/ListAppGcoin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::vector<AppGcoinEntry> entries;
    std::string problem;
    if (!ListAppGcoin::parse(body, entries, &problem)) {
        if (!entries.empty() || problem.empty()) __builtin_trap();
        return 0;
    }
    if (entries.size() > ListAppGcoin::kMaxEntries) __builtin_trap();
    std::set<std::string> packages;
    for (const AppGcoinEntry& e : entries) {
        if (!ListAppGcoin::isPackageName(e.package) || e.package.find('.') == std::string::npos) __builtin_trap();
        if (!packages.insert(e.package).second) __builtin_trap();
        if (e.coins < 0 || e.coins > ListAppGcoin::kMaxCoins) __builtin_trap();
        if (e.id.size() > ListAppGcoin::kMaxIdBytes || e.name.size() > ListAppGcoin::kMaxNameBytes ||
            e.linkIcon.size() > ListAppGcoin::kMaxLinkBytes || e.linkApk.size() > ListAppGcoin::kMaxLinkBytes)
            __builtin_trap();
        // An id that passes as an icon id can never step out of the writable folder.
        if (ListAppGcoin::isIconId(e.id) &&
            (e.id.find('/') != std::string::npos || e.id.find('.') != std::string::npos))
            __builtin_trap();
    }
    return 0;
}
