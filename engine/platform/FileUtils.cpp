/*
 * Resolves asset names to paths, picks and creates the writable directory, and reads and writes
 * whole files. Relative lookups go through fullPathForFilename(), which remembers what it found;
 * changing the root or the search paths empties that memory, as an old hit could name the wrong
 * file. One non-recursive mutex guards the instance's fields, so a method that holds it may call
 * only helpers that do not lock it. The static file functions touch none of those fields and
 * report through their result, an errno value or the log.
 */
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace ferry {
namespace {

std::string withTrailingSlash(std::string path) {
    // An empty path stays empty: a slash added to it would turn "the current directory" into the
    // root of the file system.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits "a/b/c.txt" into folder "a/b" and name "c.txt"; a bare name lives in ".".
void splitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        // For "/a.txt" the slash is at 0 and the text before it is empty, so the folder has to be
        // named outright. "a/" leaves `name` empty, which the callers check for.
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// write() may take fewer bytes than offered: if it takes 6 of 10, the next round offers the last
// 4. On false, errno still tells the reason, and the caller reads it.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Shared by writeFileAtomically() and removeLeftoverTempFiles(); the cleanup finds leftovers only
// while both build names from the same infix.
const char* const kTempInfix = ".tmp-";

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_root = withTrailingSlash(path);
    m_resolved.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_root;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_searchPaths.clear();
    for (const std::string& p : paths) {
        // The root is always searched last, so an empty entry would only search it early.
        if (!p.empty()) m_searchPaths.push_back(withTrailingSlash(p));
    }
    m_resolved.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // Returned without a look at the disk, which is why isFileExist() tests absolute names itself.
    if (isAbsolutePath(name)) return name;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto hit = m_resolved.find(name);
    // A hit is not checked on disk again, so purgeCachedEntries() is needed after files move.
    // Misses are not stored, and a file that appears later is found.
    if (hit != m_resolved.end()) return hit->second;
    for (const std::string& dir : m_searchPaths) {
        // With root "res/", search path "rank/" and name "a.png" this tries "res/rank/a.png"; an
        // absolute search path is used without the root. The first folder that holds the file
        // wins.
        std::string candidate = (isAbsolutePath(dir) ? dir : m_root + dir) + name;
        if (isRegularFile(candidate)) return m_resolved[name] = candidate;
    }
    std::string candidate = m_root + name;
    if (isRegularFile(candidate)) return m_resolved[name] = candidate;
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    if (isAbsolutePath(name)) return isRegularFile(name);
    return !fullPathForFilename(name).empty();
}

// An empty file also gives "", so a caller that must tell it from a failure should use
// readWholeFile().
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        logOnce("file-missing:" + name, "file not found: %s", name.c_str());
        return "";
    }
    std::string text;
    int err = 0;
    if (!readWholeFile(full, text, &err)) {
        logOnce("file-unreadable:" + full, "cannot read %s: %s", full.c_str(), std::strerror(err));
        return "";
    }
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string text = getStringFromFile(name);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resolved.clear();
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kept absolute: files written there are later looked up by full name, and a relative name would be taken
    // for an asset below the resource root.
    std::string absolute = dir;
    if (!dir.empty() && dir[0] != '/') {
        std::error_code ec;
        auto full = std::filesystem::absolute(dir, ec);
        if (!ec) absolute = full.lexically_normal().string();
    }
    m_writablePath = withTrailingSlash(absolute);
    // The new directory has not been made yet; the next getWritablePath() creates it.
    m_writableCreated = false;
}

std::string FileUtils::defaultWritablePath() const {
    // XDG asks that a relative XDG_DATA_HOME be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withTrailingSlash(xdg) + "brinmoor/";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && home[0] == '/' ? home : "";
    // Without an absolute HOME the user database is asked. `found` stays null when the user has no
    // entry, even though the call returns 0, and pw_dir points into `buffer`, so it is copied
    // while the buffer lives.
    if (homeDir.empty()) {
        struct passwd pw;
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
            found->pw_dir[0] == '/') {
            homeDir = found->pw_dir;
        }
    }
    if (homeDir.empty()) {
        logOnce("writable-no-home", "no home directory; writing to ./brinmoor-data/");
        return "brinmoor-data/";
    }
    return withTrailingSlash(homeDir) + ".local/share/brinmoor/";
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_writablePath.empty()) m_writablePath = defaultWritablePath();
    if (!m_writableCreated) {
        // A failure leaves the flag false, so the next call tries again. The path is returned all
        // the same, and a later write there reports its own error.
        m_writableCreated = createDirectories(m_writablePath);
        if (!m_writableCreated) {
            logOnce("writable-mkdir:" + m_writablePath, "cannot create the writable directory %s: %s",
                    m_writablePath.c_str(), std::strerror(errno));
        }
    }
    return m_writablePath;
}

bool FileUtils::isSafeFileName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    char previous = 0;
    for (char c : name) {
        // The second dot of "a..b" is refused because `previous` is already a dot. Bytes of
        // non-ASCII letters lie outside these ranges and are refused too.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || (c == '.' && previous != '.');
        if (!ok) return false;
        previous = c;
    }
    return true;
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::createDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash: "/a/b" yields "/a" and then "/a/b",
        // each parent before its child.
        size_t next = dir.find('/', pos + 1);
        partial = dir.substr(0, next);
        pos = next;
        if (partial.empty() || partial == "/") continue;
        // EEXIST is also what a plain file of that name gives, so the check after the loop makes
        // sure that the result is a folder.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (!isDirectory(dir)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool FileUtils::readWholeFile(const std::string& fullPath, std::string& out, int* errorNumber, size_t maxBytes) {
    out.clear();
    auto fail = [&](int err) {
        if (errorNumber) *errorNumber = err;
        out.clear();
        return false;
    };
    // Non-blocking, so that a FIFO planted under a file's name cannot hang the game; only regular files are read.
    int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat st;
    int err = 0;
    // The open descriptor is examined, not the path, so the file that was checked is the one read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = EINVAL;
    else if (static_cast<uint64_t>(st.st_size) > maxBytes) err = EFBIG;
    if (err) {
        ::close(fd);
        return fail(err);
    }
    // The size is only a hint (the file may still be growing), so read until the end either way.
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Copied before close(), which may change errno.
            int err = errno;
            ::close(fd);
            return fail(err);
        }
        if (n == 0) break;
        // The limit is tested again because the file may have grown since fstat(). With a limit of
        // 10 and 8 bytes held, a further 4 fail, while exactly 10 pass.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(EFBIG);
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty()) {
        logOnce("atomic-noname:" + path, "cannot write %s: not a file name", path.c_str());
        return false;
    }
    // Beside the target, because rename() cannot cross file systems. mkostemp() overwrites the six
    // X's in place, so `temp` holds the real name afterwards.
    std::string temp = path + kTempInfix + "XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        logOnce(format("atomic-create:%s:%d", path.c_str(), err), "cannot write %s: %s", path.c_str(),
                std::strerror(err));
        return false;
    }
    // mkostemp makes the file private; keep the mode the target already had, or the usual 0644.
    struct stat st;
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);

    // Names the first step that failed; once it is set, the later steps are skipped and the
    // temporary is removed.
    const char* step = nullptr;
    if (!writeAll(fd, static_cast<const uint8_t*>(data), size)) step = "write";
    else if (::fsync(fd) != 0) step = "fsync";
    int err = step ? errno : 0;
    // The descriptor is closed in either case, but a close error counts only if nothing failed
    // earlier, so that the first cause is the one logged.
    if (::close(fd) != 0 && !step) {
        step = "close";
        err = errno;
    }
    // Must follow the fsync: otherwise a crash could leave the target's name on contents that
    // never reached the disk.
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
        step = "rename";
        err = errno;
    }
    if (step) {
        ::unlink(temp.c_str());
        logOnce(format("atomic-%s:%s:%d", step, path.c_str(), err), "cannot write %s (%s): %s; the old file is kept",
                path.c_str(), step, std::strerror(err));
        return false;
    }
    // The rename is only durable once the folder's entry is on disk. The new contents are already in place, so
    // a failure here is reported but the write still counts as done.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        logOnce("atomic-dirsync:" + folder, "cannot sync folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& bytes) {
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

void FileUtils::removeLeftoverTempFiles(const std::string& path) {
    std::string folder, name;
    splitPath(path, folder, name);
    if (name.empty()) return;
    std::string prefix = name + kTempInfix;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    // Names are collected first and deleted after closedir(), so the folder does not change while
    // it is being listed.
    std::vector<std::string> leftovers;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        // mkostemp's suffix is exactly six characters; anything else is not ours.
        if (entryName.size() == prefix.size() + 6 && entryName.compare(0, prefix.size(), prefix) == 0) {
            leftovers.push_back(entryName);
        }
    }
    ::closedir(dir);
    std::string base = folder == "/" ? "/" : folder + "/";
    for (const std::string& leftover : leftovers) ::unlink((base + leftover).c_str());
}

}  // namespace ferry
