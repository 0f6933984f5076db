/*
 * Turns a picture name written in a resource file into a path, by splitting folder and name into
 * one list of parts and rebuilding the path from it.
 */
#include "engine/scene/ResourcePath.h"

#include <algorithm>
#include <vector>

namespace ferry {

std::string joinResourcePath(const std::string& dir, const std::string& name) {
    if (name.empty() || name[0] == '/') return "";
    std::vector<std::string> parts;
    auto add = [&parts](const std::string& path) {
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = std::min(path.find('/', start), path.size());
            std::string part = path.substr(start, end - start);
            start = end + 1;
            if (part.empty() || part == ".") continue;
            // Each ".." takes back the last part, so "maps/world" with "../img/a.png" gives
            // "maps/img/a.png"; with no part left to take back, the whole join fails.
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else {
                parts.push_back(std::move(part));
            }
        }
        return true;
    };
    if (!add(dir) || !add(name) || parts.empty()) return "";
    std::string out = !dir.empty() && dir[0] == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

std::string resourceDirOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash);
}

}  // namespace ferry
