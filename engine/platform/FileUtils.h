// FileUtils: where the game's files are found, and where and how it may write.
//
// Assets are read-only and live under one resource root. A name is looked up below each search path in turn
// and then in the root itself, so a folder such as "rank" can hold files that the code names without a
// folder. Everything the game writes goes to one writable directory (the XDG data folder, or the runner's
// --data-dir); writes that must survive a crash go through writeFileAtomically. Names that come from outside
// (player ids, card ids) become file names only when isSafeFileName accepts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferry {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& path);                  // "" means the current directory
    std::string getResourceRoot() const;                            // with a trailing "/" unless empty
    void setSearchPaths(const std::vector<std::string>& paths);     // below the root; the root is searched last
    std::vector<std::string> getSearchPaths() const;

    // The path of an existing regular file: absolute names come back unchanged, relative ones are resolved
    // through the search paths and the root; "" when no such file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;   // "" (one log line) when missing or unreadable
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    void purgeCachedEntries();                                      // forget resolved names (files moved in tests)

    void setWritablePath(const std::string& dir);                   // "" restores the default
    std::string getWritablePath();                                  // trailing "/"; the directory is created on demand

    // Letters, digits, '_' and '-', plus '.' anywhere but first and never two in a row: no separators, no
    // climbing out of the folder, no hidden files.
    static bool isSafeFileName(const std::string& name);
    static bool isAbsolutePath(const std::string& path);
    static bool createDirectories(const std::string& dir);          // mkdir -p; true when the directory exists
    // Reads a whole regular file by its real path. On failure returns false and sets errorNumber (an errno
    // value: EISDIR for a folder, EINVAL for a FIFO or device, EFBIG when the file is larger than maxBytes).
    static bool readWholeFile(const std::string& fullPath, std::string& out, int* errorNumber = nullptr,
                              size_t maxBytes = SIZE_MAX);

    // Replaces `path` so that a crash at any moment leaves either the old or the new contents, never a mix:
    // the bytes go to a temporary "<path>.tmp-XXXXXX" in the same folder, are synced, and the temporary is
    // renamed over the target, then the folder is synced. On failure the old file is untouched, the
    // temporary is removed, one line is logged and false is returned.
    static bool writeFileAtomically(const std::string& path, const void* data, size_t size);
    static bool writeFileAtomically(const std::string& path, const std::string& bytes);
    static bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
    // Deletes temporaries that an interrupted writeFileAtomically left beside `path`. Only for a file that
    // one writer owns: another thread's write in progress would lose its temporary.
    static void removeLeftoverTempFiles(const std::string& path);

private:
    FileUtils() = default;
    std::string defaultWritablePath() const;

    mutable std::mutex m_mutex;                                     // HTTP workers save downloads from their thread
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    mutable std::unordered_map<std::string, std::string> m_resolved;  // name -> found path; only hits are kept
    std::string m_writablePath;                                     // "" until chosen; always ends in "/"
    bool m_writableCreated = false;
};

}  // namespace ferry
