// UserDefault: the persistent settings store (progress, coins, flags, server addresses).
//
// The settings live in memory and in one file, "settings.json" in the writable directory: a JSON object whose
// members keep their types (42 is an integer, 0.5 a float, true a bool, "x" a string), written in key order.
// The file is read lazily at the first get or set, and written only by flush(), atomically, so a crash leaves
// the last good file. A file that cannot be read or parsed is never overwritten: it is renamed aside to
// "settings.json.corrupt-<unix seconds>" and the store starts on defaults. Members of other JSON types
// (null, arrays, objects, integers beyond 32 bits) are not readable through the getters but are written
// back as they were. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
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
    bool flush();                                           // false (one log line) when the file was not replaced

    // Called after every set with the value as text; a secret's value is given as "(hidden)".
    void setWriteObserver(WriteObserver observer);
    // Keys whose values are credentials (ending in "_token", "_secret" or "_password"): never shown in events.
    static bool isSecretKey(const std::string& key);
    std::string getFilePath();                              // where the store reads and writes
    void reload();                                          // drops unsaved changes and reads the file again
    // Forgets everything (values, observer) and points the store at `dir` instead of the writable directory;
    // "" goes back to the writable directory. The file is read again at the next use.
    void resetForTests(const std::string& dir);

    // The file format, on its own for tests and fuzzing. parseSettings rejects anything but a JSON object.
    static bool parseSettings(const std::string& text, Values& out, std::string* error = nullptr);
    static std::string serializeSettings(const Values& values);

private:
    UserDefault() = default;
    void ensureLoaded();
    void load(const std::string& path);
    std::string moveAside(const std::string& path);
    void store(const std::string& key, Value value, const std::string& text);
    const Value* find(const std::string& key, size_t wanted);  // null when missing or of another type

    Values m_values;
    bool m_loaded = false;
    bool m_writable = true;                                 // false when a bad file could not be moved aside
    std::string m_loadedPath;                               // the file the values came from
    std::string m_directory;                                // "" means FileUtils' writable directory
    WriteObserver m_observer;
};

}  // namespace ferry
