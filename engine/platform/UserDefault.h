// UserDefault: the persistent settings store (progress, coins, flags, server addresses).
//
// The settings live in memory and in one file, "settings.json" in the writable directory: a JSON object whose
// members keep their types (42 is an integer, 0.5 a float, true a bool, "x" a string), written in key order.
// The file is read lazily at the first get or set. flush() never waits on the disk: it marks the store for
// writing, and at the end of the frame (Director) the values are serialised once, however many flushes came in
// that frame, and handed to a writer thread, which replaces the file atomically (temporary, fsync, rename,
// fsync of the folder), so a crash leaves the last good file. After every good write the same bytes go to
// "settings.json.bak", also atomically. A file that cannot be read or parsed is never overwritten: it is
// renamed aside to "settings.json.corrupt-<unix seconds>" and the store starts from the backup, or on defaults
// when the backup is missing or unreadable too. waitForWrites() blocks until everything flushed is on disk;
// the runner calls it at exit, and reload() and resetForTests() call it first. Members of other JSON types
// (null, arrays, objects, integers beyond 32 bits) are not readable through the getters but are written back
// as they were. The store itself is main thread only; only the writer thread touches the disk after a load.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

namespace ferry {

class UserDefault {
public:
    // A member that no getter reads, kept as its JSON text.
    struct OtherJson {
        std::string json;
        bool operator==(const OtherJson&) const = default;
    };
    using Value = std::variant<int, bool, std::string, double, OtherJson>;
    using Values = std::map<std::string, Value>;
    using WriteObserver = std::function<void(const std::string& key, const std::string& value)>;

    static UserDefault* getInstance();

    // A missing key, or a key stored with another type, gives the default. An integer reads as a float too.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    bool hasKey(const std::string& key);                    // stored with any type, readable or not

    // Setters change the store in memory and tell the write observer; flush() makes them durable.
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);
    void setFloatForKey(const std::string& key, float value);
    // Schedules a write for the end of the frame; false (one log line) when the store may not be saved (an
    // unreadable file could not be moved aside). A failed write says so itself in the log.
    bool flush();
    // Hands over a scheduled write now (the director calls it at the end of every frame).
    void commitPendingFlush();
    // Commits and blocks until every write handed over is done; false when the latest one failed.
    bool waitForWrites();

    // Called after every set with the value as text; a secret's value is given as "(hidden)".
    void setWriteObserver(WriteObserver observer);
    // Keys whose values are credentials (ending in "_token", "_secret" or "_password"): never shown in events.
    static bool isSecretKey(const std::string& key);
    std::string getFilePath();                              // where the store reads and writes
    std::string getBackupPath();                            // the copy of the last good write
    void reload();                                          // drops unsaved changes and reads the file again
    // Forgets everything (values, observer) and points the store at `dir` instead of the writable directory;
    // "" goes back to the writable directory. The file is read again at the next use.
    void resetForTests(const std::string& dir);

    // The file format, on its own for tests and fuzzing. parseSettings rejects anything but a JSON object.
    static bool parseSettings(const std::string& text, Values& out, std::string* error = nullptr);
    static std::string serializeSettings(const Values& values);

private:
    UserDefault() = default;
    ~UserDefault();
    void ensureLoaded();
    void load(const std::string& path);
    // Reads and parses one file; false with `problem` set, and `missing` when there is no such file.
    bool readFile(const std::string& path, Values& out, std::string& problem, bool& missing);
    std::string moveAside(const std::string& path);
    void writerLoop();
    void store(const std::string& key, Value value, const std::string& text);
    const Value* find(const std::string& key, size_t wanted);  // null when missing or of another type

    Values m_values;
    bool m_loaded = false;
    bool m_writable = true;                                 // false when a bad file could not be moved aside
    std::string m_loadedPath;                               // the file the values came from
    std::string m_directory;                                // "" means FileUtils' writable directory
    WriteObserver m_observer;
    bool m_flushPending = false;                            // flush() called since the last hand-over

    // Shared with the writer thread, under m_writeMutex.
    struct WriteJob {
        std::string path, backupPath, bytes;
        uint64_t sequence = 0;
    };
    std::mutex m_writeMutex;
    std::condition_variable m_writeWake, m_writeDone;
    std::thread m_writer;
    bool m_hasJob = false;
    WriteJob m_job;                                         // the newest hand-over; an older one not started is dropped
    bool m_stopWriter = false;
    uint64_t m_handedOver = 0, m_finished = 0;
    bool m_lastWriteOk = true;
};

}  // namespace ferry
