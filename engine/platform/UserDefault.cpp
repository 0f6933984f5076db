/*
 * Keeps typed settings in a map and carries them to and from a JSON file. A getter goes through
 * find(), which loads the file on first use and compares the stored variant index with the wanted
 * type; a setter goes through store(), which changes the map and tells the observer. Saving takes
 * two steps: flush() marks the store, then commitPendingFlush() serialises the map on the calling
 * thread and hands the text to writerLoop(). The writer works on that text and not on the map; the
 * two threads share the job, its sequence numbers and the result under m_writeMutex.
 */
#include "engine/platform/UserDefault.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <type_traits>

#include "engine/platform/Json.h"  // before any rapidjson header
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ferry {
namespace {

const char* const kFileName = "settings.json";
const char* const kBackupSuffix = ".bak";
// Far beyond any real settings file; a larger one is treated as damaged rather than read into memory.
constexpr size_t kMaxFileBytes = 16u << 20;
// Writing a nested value back recurses once per level, so deeper files are refused.
constexpr int kMaxNesting = 64;
// A float the game stored as NaN or infinity must come back as it went in.
constexpr unsigned kSettingsParseFlags = rapidjson::kParseNanAndInfFlag;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;

// Indexes into UserDefault::Value.
enum : size_t { kInteger, kBool, kString, kFloat, kOther };
// The enumerators are compared with Value::index(), so both lists must keep the same order; a type
// inserted in the middle of the variant stops the build here instead of mislabelling stored
// values.
static_assert(std::is_same_v<std::variant_alternative_t<kInteger, UserDefault::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kBool, UserDefault::Value>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<kString, UserDefault::Value>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat, UserDefault::Value>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<kOther, UserDefault::Value>, UserDefault::OtherJson>);

const char* typeName(size_t index) {
    switch (index) {
        case kInteger: return "integer";
        case kBool: return "bool";
        case kString: return "string";
        case kFloat: return "float";
        default: return "other JSON";
    }
}

// Gives the shortest decimal text that reads back as the same float. to_chars writes no
// terminating null, so the length comes from result.ptr.
std::string floatText(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The double stored for a float: the one nearest its shortest decimal form, so the file shows 0.1 rather than
// 0.10000000149011612, unless that double would not read back as the same float.
double storedDouble(float value) {
    std::string text = floatText(value);
    double d = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), d);
    // NaN differs from itself, so it leaves through this branch, widened. 0.1f goes on to the next
    // line: its text is 0.1, and the double 0.1 narrows to 0.1f again.
    if (result.ec != std::errc() || static_cast<float>(d) != value) return static_cast<double>(value);
    return d;
}

// lstat does not follow links, so a dangling symbolic link counts as a taken name too.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

// On failure `out` is left empty, so a caller cannot go on with half a file. `error` may be null.
bool UserDefault::parseSettings(const std::string& text, Values& out, std::string* error) {
    out.clear();
    rapidjson::Document doc;
    std::string why;
    if (!parseJson<kSettingsParseFlags>(text, doc, &why, kMaxNesting)) {
        if (error) *error = why;
        return false;
    }
    if (!doc.IsObject()) {
        if (error) *error = "the top level is not an object";
        return false;
    }
    try {
        // Indexing rather than comparing iterators, which C++20 finds ambiguous for rapidjson's.
        auto members = doc.MemberBegin();
        for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i) {
            const auto& member = members[i];
            if (!member.name.IsString()) continue;
            std::string key(member.name.GetString(), member.name.GetStringLength());
            const rapidjson::Value& v = member.value;
            Value value;
            // The branches sort numbers by how they were written: 42 is an int, 42.0 a double, and
            // 5000000000 passes neither test and is kept as text by the last branch. emplace names
            // the alternative, so no implicit conversion can pick another one.
            if (v.IsBool()) {
                value.emplace<bool>(v.GetBool());
            } else if (v.IsInt()) {
                value.emplace<int>(v.GetInt());
            } else if (v.IsDouble()) {
                value.emplace<double>(v.GetDouble());
            } else if (v.IsString()) {
                value.emplace<std::string>(v.GetString(), v.GetStringLength());
            } else {
                // This writer accepts NaN and infinity just as the parser does, so such numbers
                // inside an array or object survive the round trip.
                rapidjson::StringBuffer buffer;
                JsonWriter writer(buffer);
                v.Accept(writer);
                value.emplace<OtherJson>(OtherJson{std::string(buffer.GetString(), buffer.GetSize())});
            }
            out[key] = std::move(value);  // a repeated key: the last one wins, as in most JSON readers
        }
    } catch (const JsonError& e) {
        // The error may come after some members were stored; those are dropped, so the result is
        // the whole file or nothing.
        out.clear();
        if (error) *error = e.what();
        return false;
    }
    return true;
}

// The separator starts as a bare newline and gains its comma after the first member, so no comma
// trails. An empty map gives an opening and a closing brace on two lines.
std::string UserDefault::serializeSettings(const Values& values) {
    // One member a line, so that the file reads and diffs well by hand.
    std::string out = "{";
    const char* separator = "\n";
    for (const auto& [key, value] : values) {
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        writer.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        buffer.Put(':');
        buffer.Put(' ');
        // A rapidjson writer takes one root value per document. The key was that root, so the
        // writer is reset to accept the value as a new root, while the buffer keeps the key and
        // the colon already in it.
        writer.Reset(buffer);
        switch (value.index()) {
            case kInteger: writer.Int(std::get<int>(value)); break;
            case kBool: writer.Bool(std::get<bool>(value)); break;
            case kString: {
                const std::string& s = std::get<std::string>(value);
                writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
                break;
            }
            case kFloat: writer.Double(std::get<double>(value)); break;
            default: {
                const std::string& json = std::get<OtherJson>(value).json;
                // RawValue copies the text unchanged, which is how a null, an array or a big
                // integer gets back into the file as it was; the type argument does not alter the
                // bytes.
                writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
                break;
            }
        }
        out += separator;
        out += "  ";
        out.append(buffer.GetString(), buffer.GetSize());
        separator = ",\n";
    }
    out += "\n}\n";
    return out;
}

std::string UserDefault::getFilePath() {
    // The name is simply appended, so the directory must end in a slash; resetForTests() adds one
    // when it is absent.
    std::string dir = m_directory.empty() ? FileUtils::getInstance()->getWritablePath() : m_directory;
    return dir + kFileName;
}

std::string UserDefault::getBackupPath() { return getFilePath() + kBackupSuffix; }

// Getters, setters and flush() come through here. The path is worked out again on each call, which
// is how a changed writable directory is noticed.
void UserDefault::ensureLoaded() {
    std::string path = getFilePath();
    if (m_loaded && path == m_loadedPath) return;
    if (m_loaded) {
        // The writable directory moved (a --data-dir given after the first use). The values in memory belong to
        // the old place, where the game flushed them; from now on the store is the one in the new place.
        log("settings now read from %s instead of %s", path.c_str(), m_loadedPath.c_str());
    }
    load(path);
}

bool UserDefault::readFile(const std::string& path, Values& out, std::string& problem, bool& missing) {
    out.clear();
    missing = false;
    std::string text;
    int err = 0;
    if (!FileUtils::readWholeFile(path, text, &err, kMaxFileBytes)) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        // The distinction matters to load(): a missing file is normal on a first run, while other
        // failures make it move the file aside.
        missing = err == ENOENT || err == ENOTDIR;
        problem = missing ? "missing" : err == EFBIG ? "file too large" : std::strerror(err);
        return false;
    }
    std::string why;
    if (parseSettings(text, out, &why)) return true;
    out.clear();
    problem = "corrupt: " + why;
    return false;
}

// Chooses the starting values: a good main file wins without a look at the backup, then a good
// backup, then an empty map. Values taken from the backup stay in memory until the next flush
// writes them to the main file.
void UserDefault::load(const std::string& path) {
    m_values.clear();
    m_loaded = true;
    m_loadedPath = path;
    m_writable = true;

    std::string problem;
    bool missing = false;
    if (readFile(path, m_values, problem, missing)) return;

    // The main file is missing or damaged: the backup holds the last good write.
    std::string backup = path + kBackupSuffix;
    Values fromBackup;
    std::string backupProblem;
    bool backupMissing = false;
    bool haveBackup = readFile(backup, fromBackup, backupProblem, backupMissing);
    std::string backupAside;
    if (!haveBackup && !backupMissing) {
        // A damaged backup would be overwritten by the next write; keep it for whoever looks into it.
        bool writable = m_writable;
        // moveAside() clears m_writable when it fails. That flag is meant for the main file, so it
        // is put back: a backup that cannot be moved does not stop saving.
        backupAside = moveAside(backup);
        m_writable = writable;
    }
    if (missing) {
        if (haveBackup) {
            m_values = std::move(fromBackup);
            log("settings %s are missing; starting from the backup %s", path.c_str(), backup.c_str());
        } else if (!backupMissing) {
            log("settings %s are missing and the backup %s is unreadable (%s)%s; starting on defaults", path.c_str(),
                backup.c_str(), backupProblem.c_str(), backupAside.empty() ? "" : (", kept as " + backupAside).c_str());
        }
        return;  // neither file: the first run
    }
    // If this move fails, m_writable stays false and flush() refuses from then on, which keeps the
    // unreadable main file from being replaced.
    std::string aside = moveAside(path);
    std::string kept = aside.empty() ? "it could not be moved aside and will not be overwritten" : "kept as " + aside;
    if (haveBackup) {
        m_values = std::move(fromBackup);
        logOnce("settings-bad:" + path, "settings %s are unreadable (%s); %s, starting from the backup %s", path.c_str(),
                problem.c_str(), kept.c_str(), backup.c_str());
        return;
    }
    logOnce("settings-bad:" + path, "settings %s are unreadable (%s); %s; the backup is %s%s, starting on defaults",
            path.c_str(), problem.c_str(), kept.c_str(), backupMissing ? "missing" : backupProblem.c_str(),
            backupAside.empty() ? "" : (" (kept as " + backupAside + ")").c_str());
}

// Returns the new name, or "" with m_writable cleared. At second 1700000000 the first file gets
// the suffix .corrupt-1700000000, the next one .corrupt-1700000000-2, then -3. The free name is
// looked for beforehand because rename() replaces an existing target.
std::string UserDefault::moveAside(const std::string& path) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    // Two bad files within one second must not overwrite each other.
    for (int n = 2; exists(aside); ++n) {
        if (n > 1000) {
            m_writable = false;
            return "";
        }
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        m_writable = false;
        return "";
    }
    return aside;
}

const UserDefault::Value* UserDefault::find(const std::string& key, size_t wanted) {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) return nullptr;
    size_t stored = it->second.index();
    if (stored != wanted && !(wanted == kFloat && stored == kInteger)) {
        logOnce("settings-type:" + key, "setting %s is stored as %s, read as %s; using the default", key.c_str(),
                typeName(stored), typeName(wanted));
        return nullptr;
    }
    return &it->second;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key, kInteger);
    return v ? std::get<int>(*v) : defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key, kBool);
    return v ? std::get<bool>(*v) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key, kString);
    return v ? std::get<std::string>(*v) : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = find(key, kFloat);
    if (!v) return defaultValue;
    // find() lets an int through here, and std::get<double> would throw on it. Large ints round:
    // 16777217 becomes 16777216, as a float has 24 bits of precision.
    if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
    return static_cast<float>(std::get<double>(*v));
}

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return m_values.count(key) != 0;
}

// Replaces whatever type the key had before. `text` serves the observer alone, which runs inside
// this call, after the map has changed.
void UserDefault::store(const std::string& key, Value value, const std::string& text) {
    ensureLoaded();
    m_values[key] = std::move(value);
    if (m_observer) m_observer(key, isSecretKey(key) ? std::string("(hidden)") : text);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    store(key, Value(std::in_place_type<int>, value), std::to_string(value));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    store(key, Value(std::in_place_type<bool>, value), value ? "true" : "false");
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    store(key, Value(std::in_place_type<std::string>, value), value);
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    store(key, Value(std::in_place_type<double>, storedDouble(value)), floatText(value));
}

bool UserDefault::flush() {
    // Loading comes first because it is load() that decides m_writable and m_loadedPath.
    ensureLoaded();
    if (!m_writable) {
        logOnce("settings-readonly:" + m_loadedPath, "settings %s are not saved: the unreadable file is still there",
                m_loadedPath.c_str());
        return false;
    }
    m_flushPending = true;
    return true;
}

void UserDefault::commitPendingFlush() {
    if (!m_flushPending) return;
    m_flushPending = false;
    if (!m_writable) return;
    // The text is made here, before the lock, so the writer works on its own copy while the game
    // goes on changing m_values, and the lock is held just for the hand-over.
    WriteJob job{m_loadedPath, m_loadedPath + kBackupSuffix, serializeSettings(m_values), 0};
    std::lock_guard<std::mutex> lock(m_writeMutex);
    job.sequence = ++m_handedOver;
    // This may replace a job the writer has not started. Nothing is lost, since a job holds the
    // entire store and the newer one includes the older one's values.
    m_job = std::move(job);
    m_hasJob = true;
    if (!m_writer.joinable()) m_writer = std::thread([this] { writerLoop(); });
    m_writeWake.notify_one();
}

bool UserDefault::waitForWrites() {
    commitPendingFlush();
    std::unique_lock<std::mutex> lock(m_writeMutex);
    // With no write handed over so far, both counters are 0 and this returns at once. A dropped
    // job does not block it: if job 5 was replaced by 6, finishing 6 makes both counters 6.
    m_writeDone.wait(lock, [this] { return m_finished == m_handedOver; });
    return m_lastWriteOk;
}

void UserDefault::writerLoop() {
    std::unique_lock<std::mutex> lock(m_writeMutex);
    for (;;) {
        m_writeWake.wait(lock, [this] { return m_hasJob || m_stopWriter; });
        // The job is tested before the stop flag, so a job handed over just before the stop is
        // still written.
        if (!m_hasJob) return;  // stopping, and nothing left to write
        WriteJob job = std::move(m_job);
        m_hasJob = false;
        lock.unlock();

        // The folder may have been removed since the store was read.
        FileUtils::createDirectories(job.path.substr(0, job.path.rfind('/') + 1));
        // The main file goes first and the backup follows only on success, so a failed write
        // leaves the previous backup in place. `ok` reports the main file alone.
        bool ok = FileUtils::writeFileAtomically(job.path, job.bytes);
        if (ok) {
            FileUtils::removeLeftoverTempFiles(job.path);
            // The backup follows the main file, so that a damaged main file costs nothing that was saved.
            if (FileUtils::writeFileAtomically(job.backupPath, job.bytes)) FileUtils::removeLeftoverTempFiles(job.backupPath);
        }

        lock.lock();
        m_lastWriteOk = ok;
        // Example: jobs 4 and 5 arrive while 3 is being written. m_finished becomes 3, the loop
        // takes 5 without waiting, and then m_finished becomes 5.
        m_finished = job.sequence;  // a newer hand-over that came in meanwhile is written next
        m_writeDone.notify_all();
    }
}

UserDefault::~UserDefault() {
    // At exit nothing flushed may be lost.
    waitForWrites();
    {
        // The flag is set under the lock; otherwise the writer could test it, miss the
        // notification and sleep on while join() waits.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_stopWriter = true;
        m_writeWake.notify_one();
    }
    // The thread starts with the first write, so a run that saved nothing has none to join.
    // Destroying a joinable std::thread would terminate the program.
    if (m_writer.joinable()) m_writer.join();
}

void UserDefault::setWriteObserver(WriteObserver observer) {
    m_observer = std::move(observer);
}

void UserDefault::reload() {
    waitForWrites();  // the file read back must be the one last flushed
    m_loaded = false;
    ensureLoaded();
}

void UserDefault::resetForTests(const std::string& dir) {
    // Comes before the directory changes, so a pending flush still lands in the old place.
    waitForWrites();
    m_flushPending = false;
    m_directory = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    m_values.clear();
    m_loaded = false;
    m_loadedPath.clear();
    m_writable = true;
    m_observer = nullptr;
}

bool UserDefault::isSecretKey(const std::string& key) {
    for (const char* suffix : {"_token", "_secret", "_password"}) {
        // Only the ending counts: "login_token" is secret, "token_count" and plain "token" are
        // not. The size test keeps key.size() - n from wrapping below zero.
        size_t n = std::strlen(suffix);
        if (key.size() >= n && key.compare(key.size() - n, n, suffix) == 0) return true;
    }
    return false;
}

}  // namespace ferry
