/*
 * Checks the platform layer against real files, environment variables and process limits rather
 * than mocks. The file-based fixtures build on one that owns a throwaway folder: one points the
 * resource root at it, another the settings store, and the dictionary tests inherit the resource
 * root because they load by relative name. The objects under test are mostly process-wide
 * singletons, so what a test changes in them has to be put back, or its observers removed, before
 * its folder and locals go away. Environment variables and the file size limit are also shared by
 * the whole process, so the tests that alter them must not run beside others in one process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Device.h"
#include "engine/platform/Dictionary.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Json.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"

using namespace ferry;
namespace fs = std::filesystem;

namespace {

// Reads the raw bytes, with no newline translation, so results can be compared byte for byte. A
// file that cannot be opened gives "", the same as an empty one; tests that care about the
// difference check existence separately.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates missing parent folders and replaces an existing file. The stream is a temporary, so it
// is closed at the end of the statement and the bytes are visible to whatever the test calls next.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists folders as well as files. The sort is needed because directory_iterator promises no order,
// and callers compare the result with a fixed list.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder per test, removed afterwards; log lines of provoked faults are silenced.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, hence the non-const string and data();
        // dir is taken from the pattern only after the call has filled it in.
        std::string pattern = (fs::temp_directory_path() / "brinmoor-platform-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        m_wasQuiet = setLogQuiet(true);
    }
    void TearDown() override {
        setLogQuiet(m_wasQuiet);
        fs::remove_all(dir);
    }
    fs::path dir;

private:
    bool m_wasQuiet = false;
};

// Makes every write past `bytes` into a file fail with EFBIG, as a full disk would, until it goes out of scope.
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit
    // drops; only then does write() report EFBIG. Just the soft limit is lowered, which lets the
    // destructor raise it again without privileges. Both settings cover every thread, so the limit
    // also reaches a background writer.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes up first, so no write can meet the low
    // limit once the old signal handler is back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// FileUtils

class FileUtilsTest : public TempDirTest {
protected:
    // The base must run first, because dir is empty until it has made the folder. The old root and
    // search paths are kept because the FileUtils instance outlives the test.
    void SetUp() override {
        TempDirTest::SetUp();
        m_oldRoot = files->getResourceRoot();
        m_oldSearch = files->getSearchPaths();
        files->setResourceRoot(dir.string());
    }
    void TearDown() override {
        files->setResourceRoot(m_oldRoot);
        files->setSearchPaths(m_oldSearch);
        TempDirTest::TearDown();
    }
    FileUtils* files = FileUtils::getInstance();

private:
    std::string m_oldRoot;
    std::vector<std::string> m_oldSearch;
};

TEST_F(FileUtilsTest, SearchPathIsTriedBeforeTheRootAndTheRootStaysSearchable) {
    writeFile(dir / "rank" / "both.png", "rank copy");
    writeFile(dir / "both.png", "root copy");
    writeFile(dir / "rootonly.png", "root only");
    // This folder sits on the search path under a name that looks like a file, so the lookup finds
    // something there and still has to refuse it.
    fs::create_directories(dir / "rank" / "folder.png");
    // The entry is relative and is resolved against the resource root, so "both.png" is looked for
    // as rank/both.png before both.png in the root itself.
    files->setSearchPaths({"rank"});

    EXPECT_EQ(files->fullPathForFilename("both.png"), (dir / "rank" / "both.png").string());
    EXPECT_EQ(files->getStringFromFile("both.png"), "rank copy");
    EXPECT_EQ(files->getStringFromFile("rootonly.png"), "root only");
    EXPECT_TRUE(files->isFileExist("rootonly.png"));
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
    EXPECT_FALSE(files->isFileExist("missing.png"));
    EXPECT_FALSE(files->isFileExist("folder.png"));  // a directory is not a file
    EXPECT_EQ(files->getStringFromFile("missing.png"), "");
    EXPECT_TRUE(files->getDataFromFile("missing.png").empty());

    std::string absolute = (dir / "rootonly.png").string();
    // An absolute path skips the search and comes back as it was given, but it still has to exist
    // to count as a file.
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(files->isFileExist(absolute));
    EXPECT_FALSE(files->isFileExist((dir / "nothing.png").string()));
    std::vector<uint8_t> bytes = files->getDataFromFile(absolute);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "root only");

    // With no search paths the same name now resolves to the root copy, so a result found earlier
    // under "rank" must not linger after the paths change.
    files->setSearchPaths({});
    EXPECT_EQ(files->getStringFromFile("both.png"), "root copy");
}

TEST(FileUtils, SafeFileNames) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Accepted names are built from ASCII letters, digits, underscore, hyphen and single inner
    // dots. A leading dot, two dots in a row, separators, blanks, control characters and non-ASCII
    // bytes are refused. The explicit length 3 keeps the NUL inside "a\0b"; without it the string
    // would end after "a" and be a valid name.
    const Case cases[] = {
        {"1234567890", true},       {"Abc_def-9", true},    {"avatar.png", true},  {"a.b.c", true},
        {"", false},                {".hidden", false},     {".", false},          {"..", false},
        {"a..b", false},            {"../etc", false},      {"a/b", false},        {"/abs", false},
        {"a\\b", false},            {"a b", false},         {"tab\t", false},      {"vi\xE1\xBB\x87t", false},
        {std::string("a\0b", 3), false}, {"%2e%2e", false}, {"a:b", false},        {"~", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUtils::isSafeFileName(c.name), c.safe) << "\"" << c.name << "\"";
}

TEST_F(FileUtilsTest, WritablePathDefaultsToXdgThenHomeAndCanBeOverridden) {
    // Copies the value into a string, since the pointer from getenv may stop being valid once
    // setenv changes the variable. An unset variable stays distinct from an empty one, so restore
    // can unset it again.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // An empty path drops any override and has the default worked out again from the current
    // environment, so each change of variable below is followed by this call.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), (dir / "xdg" / "brinmoor").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "xdg" / "brinmoor"));

    // A relative XDG_DATA_HOME is passed over, and the default falls through to .local/share under
    // HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), (dir / "home" / ".local" / "share" / "brinmoor").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "brinmoor"));

    // An override is used as given, without the application folder appended to the defaults.
    // Missing parents are created, and the returned path ends in a slash here too.
    files->setWritablePath((dir / "data" / "deep").string());
    EXPECT_EQ(files->getWritablePath(), (dir / "data" / "deep").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "data" / "deep"));

    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    // The fixture does not restore the writable path, so it is reset here, after the variables are
    // back, to keep later users from pointing into the deleted test folder.
    files->setWritablePath("");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileOrLeavesItUntouched) {
    fs::path target = dir / "save.bin";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), std::string("old contents")));
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), std::string("new contents")));
    EXPECT_EQ(readFile(target), "new contents");

    bool ok;
    {
        // The 4096 byte write can get at most 64 bytes out before it fails. The inner scope lifts
        // the limit before the expectations run, so reading back and reporting are not affected by
        // it.
        FileSizeLimit diskFull(64);
        ok = FileUtils::writeFileAtomically(target.string(), std::string(4096, 'x'));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(target), "new contents");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"save.bin"});  // the temporary is gone

    // Unlike setWritablePath, the atomic write does not create missing parent folders; it fails
    // instead.
    EXPECT_FALSE(FileUtils::writeFileAtomically((dir / "no" / "such" / "folder.bin").string(), std::string("x")));
    fs::create_directories(dir / "adir");
    // A folder in the target's place makes the write fail and is left alone. The listing below
    // shows that neither failure left a temporary behind.
    EXPECT_FALSE(FileUtils::writeFileAtomically((dir / "adir").string(), std::string("x")));
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"adir", "save.bin"}));
}

// ---------------------------------------------------------------------------------------------------------------
// Json

TEST(Json, NumbersGetRapidjsonsTypesAndHostileOnesFailCleanly) {
    struct Case {
        std::string text;
        bool ok;
        const char* type;  // the narrowest rapidjson accessor that accepts the value
        double value;
    };
    // The integer rows sit on type borders: -2147483649 is one below INT_MIN, 4294967295 is the
    // largest uint, and 18446744073709551616 is one past the largest uint64, so it becomes a
    // double. Too small a number, such as 1e-400, is accepted as 0, while too large a one is
    // refused. In the 5000 zero row the 1 is the 5001st decimal, so 1e5000 brings it back to 0.1.
    const Case cases[] = {
        {"5", true, "int", 5},
        {"-0", true, "int", 0},
        {"-2147483649", true, "int64", -2147483649.0},
        {"4294967295", true, "uint", 4294967295.0},
        {"18446744073709551615", true, "uint64", 18446744073709551615.0},
        {"18446744073709551616", true, "double", 18446744073709551616.0},
        {"0.1", true, "double", 0.1},
        {"2.2250738585072011e-308", true, "double", 2.2250738585072011e-308},
        {"0.000000001e-2147483639", true, "double", 0},  // the exponent sum overflows an int
        {"1e-400", true, "double", 0},
        {"1e400", false, "", 0},
        {"9.9e308", false, "", 0},
        {"1" + std::string(400, '0'), false, "", 0},
        {"0." + std::string(5000, '0') + "1e5000", true, "double", 1e-1},
        {"NaN", false, "", 0},  // only where asked for
        {"01", false, "", 0},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters so that the rows with hundreds or thousands of digits do not flood
        // the failure output.
        SCOPED_TRACE(c.text.substr(0, 40));
        rapidjson::Document doc;
        std::string why;
        std::string text = "{\"n\": " + c.text + "}";
        ASSERT_EQ(parseJson(text, doc, &why), c.ok) << why;
        if (!c.ok) {
            // A refused text must leave the document null, not half built, and must give a reason.
            EXPECT_TRUE(doc.IsNull());
            EXPECT_FALSE(why.empty());
            continue;
        }
        const rapidjson::Value& n = doc["n"];
        // The order runs from narrow to wide because rapidjson answers yes to several of these at
        // once: 5 is an int, a uint, an int64 and a uint64. The first match is therefore the
        // narrowest type.
        std::string type = n.IsInt() ? "int" : n.IsUint() ? "uint" : n.IsInt64() ? "int64" : n.IsUint64() ? "uint64" : "double";
        EXPECT_EQ(type, c.type);
        // Compared exactly, with no tolerance, so a decimal that is rounded to a neighbouring
        // double fails the test.
        EXPECT_EQ(n.GetDouble(), c.value);
    }
}

TEST(Json, StructureAndMisuseNeverAbort) {
    rapidjson::Document doc;
    std::string why;
    // 300 nested arrays are refused and 200 accepted, so the depth limit lies somewhere between.
    // It keeps nested input from using up the stack.
    EXPECT_FALSE(parseJson(std::string(300, '[') + std::string(300, ']'), doc, &why));
    EXPECT_NE(why.find("nested too deeply"), std::string::npos);
    EXPECT_TRUE(parseJson(std::string(200, '[') + std::string(200, ']'), doc));
    // The length 7 keeps the NUL and the second array in the string. A parser that stopped at the
    // NUL would see a valid "[1]" and wrongly accept it.
    EXPECT_FALSE(parseJson(std::string("[1]\0[2]", 7), doc, &why));
    EXPECT_FALSE(parseJson("", doc));
    EXPECT_FALSE(parseJson("{\"a\": 1", doc));

    // Infinity is accepted only because the flag is passed as template argument; the default parse
    // refuses such words, as the NaN row above shows.
    ASSERT_TRUE(parseJson<rapidjson::kParseNanAndInfFlag>("{\"s\": \"text\", \"x\": -Infinity}", doc));
    EXPECT_EQ(doc["x"].GetDouble(), -INFINITY);
    EXPECT_THROW(doc["s"].GetInt(), JsonError);  // a precondition failure throws instead of aborting
    EXPECT_THROW(doc["s"]["inner"], JsonError);
}

// ---------------------------------------------------------------------------------------------------------------
// UserDefault

class UserDefaultTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        store->resetForTests(dir.string());
    }
    // The store is reset before the base deletes the folder, so it is no longer working in a
    // directory that is about to vanish.
    void TearDown() override {
        store->resetForTests("");
        TempDirTest::TearDown();
    }
    fs::path settingsFile() const { return dir / "settings.json"; }
    fs::path backupFile() const { return dir / "settings.json.bak"; }
    // A flush as the game makes it, then the end of the frame and the wait for the writer thread.
    bool save() { return store->flush() && store->waitForWrites(); }
    // Matches by prefix, since what follows it varies from copy to copy. Damaged backups are named
    // settings.json.bak.corrupt- and so are not counted here.
    std::vector<fs::path> corruptCopies() const {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0) copies.push_back(entry.path());
        }
        return copies;
    }
    UserDefault* store = UserDefault::getInstance();
};

TEST_F(UserDefaultTest, EveryTypeSurvivesAFlushAndReload) {
    // Mixes UTF-8, quotes, a newline, a backslash and an embedded NUL, the characters a JSON
    // writer has to escape or pass through intact. The length 4 keeps the NUL that starts the
    // second piece.
    const std::string tricky = std::string("Vi\xE1\xBB\x87t \"quoted\"\n\\ ") + std::string("\0end", 4);
    store->setIntegerForKey("max", INT_MAX);
    store->setIntegerForKey("min", INT_MIN);
    store->setBoolForKey("yes", true);
    store->setBoolForKey("no", false);
    store->setStringForKey("text", tricky);
    store->setStringForKey("empty", "");
    store->setFloatForKey("tenth", 0.1f);
    store->setFloatForKey("whole", 3.0f);
    store->setFloatForKey("tiny", 1e-30f);
    store->setFloatForKey("inf", INFINITY);
    store->setFloatForKey("nan", NAN);
    ASSERT_TRUE(save());

    // Drops the values held in memory, so everything checked below has really been through the
    // file.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store->getIntegerForKey("min"), INT_MIN);
    EXPECT_TRUE(store->getBoolForKey("yes", false));
    EXPECT_FALSE(store->getBoolForKey("no", true));
    EXPECT_EQ(store->getStringForKey("text"), tricky);
    // A stored empty string counts as present, so the default must not replace it.
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store->getFloatForKey("tiny"), 1e-30f);
    EXPECT_EQ(store->getFloatForKey("inf"), INFINITY);
    EXPECT_TRUE(std::isnan(store->getFloatForKey("nan")));
    // A whole float stays a float: it does not turn into an integer on the way through the file.
    EXPECT_EQ(store->getFloatForKey("whole"), 3.0f);
    EXPECT_EQ(store->getIntegerForKey("whole", -1), -1);
    EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
    // The float is written with the fewest digits that read back to the same value, not as its
    // longer double expansion; the comma in the pattern proves that the digits stop after 0.1.
    EXPECT_NE(readFile(settingsFile()).find("\"tenth\": 0.1,"), std::string::npos);
}

// No getter converts between kinds: "5" is not parsed, true does not become 1, and 2.5 is not cut
// to 2. The defaults are chosen to differ from what such a conversion would give, so a silent one
// would show.
TEST_F(UserDefaultTest, KeyReadAsAnotherTypeGivesTheDefault) {
    store->setIntegerForKey("int", 5);
    store->setBoolForKey("bool", true);
    store->setStringForKey("string", "5");
    store->setFloatForKey("float", 2.5f);

    EXPECT_FALSE(store->getBoolForKey("int", false));
    EXPECT_EQ(store->getStringForKey("int", "d"), "d");
    EXPECT_EQ(store->getIntegerForKey("bool", -1), -1);
    EXPECT_EQ(store->getFloatForKey("bool", -1.0f), -1.0f);
    EXPECT_EQ(store->getIntegerForKey("string", -1), -1);
    EXPECT_FALSE(store->getBoolForKey("string", false));
    EXPECT_EQ(store->getIntegerForKey("float", -1), -1);
    EXPECT_EQ(store->getStringForKey("float", "d"), "d");
    EXPECT_EQ(store->getFloatForKey("int", -1.0f), 5.0f);  // the one widening allowed
}

TEST_F(UserDefaultTest, MembersNoGetterReadsAreWrittenBackUnchanged) {
    // Needs no reload: the store has not been read since the reset in SetUp, and it loads the file
    // on first use. The value 3000000000 does not fit an int, so it is held as raw JSON like the
    // list and the null.
    writeFile(settingsFile(), R"({"list": [1, {"a": null}], "nothing": null, "big": 3000000000, "n": 4})");
    EXPECT_EQ(store->getIntegerForKey("big", -1), -1);
    EXPECT_EQ(store->getStringForKey("nothing", "d"), "d");
    EXPECT_EQ(store->getIntegerForKey("n"), 4);
    store->setIntegerForKey("n", 5);
    ASSERT_TRUE(save());

    UserDefault::Values values;
    ASSERT_TRUE(UserDefault::parseSettings(readFile(settingsFile()), values));
    // Unreadable kinds are held as compact JSON text, so the content is preserved but not the
    // spacing: "[1, {" in the file becomes "[1,{".
    EXPECT_EQ(values.at("list"), UserDefault::Value(UserDefault::OtherJson{"[1,{\"a\":null}]"}));
    EXPECT_EQ(values.at("nothing"), UserDefault::Value(UserDefault::OtherJson{"null"}));
    EXPECT_EQ(values.at("big"), UserDefault::Value(UserDefault::OtherJson{"3000000000"}));
    EXPECT_EQ(values.at("n"), UserDefault::Value(5));
}

TEST_F(UserDefaultTest, ReadingNeverWrites) {
    EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 1);
    EXPECT_FALSE(store->getBoolForKey("SOUND_ON_OFF"));
    // Handing out defaults must not create a settings file, nor a backup.
    EXPECT_TRUE(namesIn(dir).empty());

    const std::string stored = R"({"gamelevel": 4})";
    writeFile(settingsFile(), stored);
    // The reads above have already loaded the store from an empty folder, so the new file is seen
    // only after a reload.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 4);
    EXPECT_EQ(readFile(settingsFile()), stored);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"settings.json"});
}

TEST_F(UserDefaultTest, CrashMidWriteLeavesTheLastGoodFile) {
    store->setIntegerForKey("NumberGcoins", 25);
    ASSERT_TRUE(save());
    // What a crash between creating the temporary and the rename leaves behind.
    writeFile(dir / "settings.json.tmp-Ab12Cd", "{\"NumberGcoins\": 9");

    // The leftover temporary has to be ignored: its 9 must not win over the 25 in the real file.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("NumberGcoins"), 25);

    // A write that fails part-way (the disk fills up) keeps the old file whole.
    store->setStringForKey("ZOSDK_face_listfriend", std::string(8192, '1'));
    bool flushed;
    {
        // The limit is the current file size plus 16 bytes, so the write starts normally and
        // breaks off inside the 8192 character string. It has to cover the whole of save(),
        // because the disk is written on another thread and is finished only when the wait
        // returns.
        FileSizeLimit diskFull(static_cast<rlim_t>(fs::file_size(settingsFile())) + 16);
        flushed = save();
    }
    EXPECT_FALSE(flushed);
    // The long string is still in memory after the failed write. Reloading discards it and shows
    // what the disk holds, which is the state of the last good save.
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("NumberGcoins"), 25);
    EXPECT_EQ(store->getStringForKey("ZOSDK_face_listfriend"), "");

    // The next good flush also clears the leftover temporary.
    store->setIntegerForKey("NumberGcoins", 26);
    ASSERT_TRUE(save());
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"settings.json", "settings.json.bak"}));
}

TEST_F(UserDefaultTest, CorruptFileIsKeptAsideAndTheStoreStartsOnDefaults) {
    // Each entry must be rejected as a whole, including those that begin with a usable gamelevel
    // of 5. The last one nests 100 arrays, which parseJson would accept going by its own test, so
    // settings are held to a tighter depth limit.
    const std::string cases[] = {
        R"({"gamelevel": 5, "NumberGc)",               // truncated
        "",                                              // emptied
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),        // not text at all
        "[1, 2, 3]",                                     // valid JSON, not an object
        R"({"gamelevel": 5} {"gamelevel": 6})",         // two documents
        R"({"gamelevel": 5,})",                          // trailing comma
        "{\"deep\": " + std::string(100, '[') + std::string(100, ']') + "}",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The save at the end of the previous round wrote a backup with gamelevel 2. Left in
        // place, it would be loaded and the default of 1 expected below would not appear.
        fs::remove(backupFile());  // with no backup to fall back on
        writeFile(settingsFile(), cases[i]);
        store->reload();
        EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 1);
        EXPECT_FALSE(fs::exists(settingsFile()));

        // Every bad file is kept, byte for byte, even several within the same second.
        std::vector<fs::path> copies = corruptCopies();
        // Copies pile up over the rounds: in the third, with i equal to 2, there must be 3. Fewer
        // would mean that one copy had overwritten another.
        ASSERT_EQ(copies.size(), i + 1);
        bool found = false;
        // The directory order says nothing about which copy is newest, so it is enough that one of
        // them holds exactly this round's bytes.
        for (const fs::path& copy : copies) {
            std::string suffix = copy.filename().string().substr(std::string("settings.json.corrupt-").size());
            EXPECT_EQ(suffix.find_first_not_of("0123456789-"), std::string::npos) << suffix;
            found = found || readFile(copy) == cases[i];
        }
        EXPECT_TRUE(found);

        store->setIntegerForKey("gamelevel", 2);
        ASSERT_TRUE(save());
        store->reload();
        EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 2);
        // Reloading the freshly saved file must not set anything else aside.
        EXPECT_EQ(corruptCopies().size(), i + 1);
    }
}

TEST_F(UserDefaultTest, UnreadableFileIsMovedAsideNotOverwritten) {
    // Something that is not a file where the file should be: a folder, and a FIFO that would block a plain open.
    fs::create_directories(settingsFile() / "inside");
    // This first read loads the store, finds the folder and falls back to the default, as there is
    // no backup yet. Moving the folder away frees the name for the save that follows.
    EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 1);
    store->setIntegerForKey("gamelevel", 3);
    ASSERT_TRUE(save());
    ASSERT_EQ(corruptCopies().size(), 1u);
    EXPECT_TRUE(fs::is_directory(corruptCopies()[0] / "inside"));

    // Removes the regular file written by the save above, because mkfifo fails if the name is
    // taken.
    fs::remove(settingsFile());
    ASSERT_EQ(::mkfifo(settingsFile().c_str(), 0600), 0);
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 3);  // from the backup of the last write
    EXPECT_EQ(corruptCopies().size(), 2u);
    EXPECT_FALSE(fs::exists(settingsFile()));
}

TEST_F(UserDefaultTest, DamagedFileStartsFromTheBackupAndNeverMintsCoins) {
    store->setIntegerForKey("NumberGcoins", 300);
    store->setIntegerForKey("gamelevel", 7);
    ASSERT_TRUE(save());
    const std::string good = readFile(settingsFile());
    // The backup holds the same contents as the main file after a single save, not those of the
    // save before.
    ASSERT_EQ(readFile(backupFile()), good);

    // Each action damages only the main file and leaves the backup whole. The lambdas capture by
    // reference, so good must stay unchanged through the loop.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"truncated", [&] { writeFile(settingsFile(), good.substr(0, good.size() / 2)); }},
        {"emptied", [&] { writeFile(settingsFile(), ""); }},
        {"garbage", [&] { writeFile(settingsFile(), std::string("\0\xff\xfe junk", 8)); }},
        {"a folder", [&] { fs::remove(settingsFile()); fs::create_directories(settingsFile() / "x"); }},
        {"removed", [&] { fs::remove(settingsFile()); }},
    };
    size_t keptAside = 0;
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        store->reload();
        // The fallbacks 10 and 1 differ from the stored 300 and 7, so a start on defaults cannot
        // pass for a recovery from the backup.
        EXPECT_EQ(store->getIntegerForKey("NumberGcoins", 10), 300);
        EXPECT_EQ(store->getIntegerForKey("gamelevel", 1), 7);
        // A deleted file leaves nothing to set aside, so the count ends at 4 after five kinds of
        // damage.
        if (std::string(what) != "removed") ++keptAside;
        EXPECT_EQ(corruptCopies().size(), keptAside);
        // The next write puts both files back.
        ASSERT_TRUE(save());
        // Nothing was set since the reload, yet the save must rewrite the main file: recovering
        // from the backup alone counts as something to write.
        EXPECT_EQ(readFile(settingsFile()), good);
        EXPECT_EQ(readFile(backupFile()), good);
    }

    // Both damaged: defaults, and both bad files are kept.
    writeFile(settingsFile(), "{\"NumberGcoins\": 3");
    writeFile(backupFile(), "{\"NumberGcoins\": 3");
    store->reload();
    EXPECT_EQ(store->getIntegerForKey("NumberGcoins", 10), 10);
    // Only the damaged main file adds to this count. The backup's copy has another prefix and is
    // looked for separately below.
    EXPECT_EQ(corruptCopies().size(), keptAside + 1);
    EXPECT_FALSE(fs::exists(backupFile()));
    bool backupKept = false;
    for (const auto& entry : fs::directory_iterator(dir))
        backupKept = backupKept || entry.path().filename().string().rfind("settings.json.bak.corrupt-", 0) == 0;
    EXPECT_TRUE(backupKept);
}

TEST_F(UserDefaultTest, FlushesOfOneFrameBecomeOneWriteOffTheMainThread) {
    store->setIntegerForKey("NumberGcoins", 1);
    ASSERT_TRUE(save());
    // Flushes only mark the store; nothing reaches the disk until the frame hands them over.
    for (int coins = 2; coins <= 5; ++coins) {
        store->setIntegerForKey("NumberGcoins", coins);
        ASSERT_TRUE(store->flush());
    }
    UserDefault::Values onDisk;
    ASSERT_TRUE(UserDefault::parseSettings(readFile(settingsFile()), onDisk));
    // The four flushes above all returned true, yet the disk still holds 1. A true result from
    // flush() therefore does not mean that the data has been saved.
    EXPECT_EQ(onDisk.at("NumberGcoins"), UserDefault::Value(1));
    // Hands the latest state to the writer, so the intermediate values 2 to 4 are not needed on
    // disk. save() manages without this call, which means waitForWrites() also hands over a flush
    // that is still pending.
    store->commitPendingFlush();
    ASSERT_TRUE(store->waitForWrites());
    ASSERT_TRUE(UserDefault::parseSettings(readFile(settingsFile()), onDisk));
    EXPECT_EQ(onDisk.at("NumberGcoins"), UserDefault::Value(5));
}

TEST_F(UserDefaultTest, WriteObserverHearsEverySetAsText) {
    std::vector<std::string> heard;
    // The observer runs inside the setter, which is why the list can be checked without a flush or
    // a wait. Setting a key to the value it already has is reported too, so NumberGcoins=12
    // appears twice.
    store->setWriteObserver([&](const std::string& key, const std::string& value) { heard.push_back(key + "=" + value); });
    store->setIntegerForKey("NumberGcoins", 12);
    store->setBoolForKey("Dapan1", true);
    store->setFloatForKey("volume", 0.1f);
    store->setStringForKey("name", "Lan Anh");
    store->setIntegerForKey("NumberGcoins", 12);
    EXPECT_EQ(heard, (std::vector<std::string>{"NumberGcoins=12", "Dapan1=true", "volume=0.1", "name=Lan Anh",
                                               "NumberGcoins=12"}));
}

// ---------------------------------------------------------------------------------------------------------------
// Dictionary

class DictionaryTest : public FileUtilsTest {};

TEST_F(DictionaryTest, ReadsEveryValueKindAsText) {
    // Numbers are trimmed, so " 10 " gives "10", while strings keep their blanks. CDATA is taken
    // literally and a comment inside a string is skipped, joining "one" and "two". A nested dict
    // or array, a key with no value and a value with no key are left out, and the later of two
    // equal keys wins.
    writeFile(dir / "lang" / "vi.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "plist.dtd">
<plist version="1.0">
  <dict>
    <key>Dapan1</key><string>Đưa cừu qua trước &amp; quay về</string>
    <key>price</key><integer> 10 </integer>
    <key>scale</key><real>0.75</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>empty</key><string/>
    <key>space</key><string> </string>
    <key>cdata</key><string><![CDATA[<b>bold</b>]]></string>
    <key>split</key><string>one<!-- note -->two</string>
    <key>nested</key><dict><key>inner</key><string>x</string></dict>
    <key>list</key><array><string>x</string></array>
    <key>dangling</key>
    <key>twice</key><string>first</string>
    <key>twice</key><string>second</string>
    <string>no key</string>
  </dict>
</plist>)");
    std::map<std::string, std::string> values = Dictionary::load("lang/vi.xml");
    const std::map<std::string, std::string> expected = {
        {"Dapan1", "Đưa cừu qua trước & quay về"},
        {"price", "10"},
        {"scale", "0.75"},
        {"on", "true"},
        {"off", "false"},
        {"empty", ""},
        {"space", " "},
        {"cdata", "<b>bold</b>"},
        {"split", "onetwo"},
        {"twice", "second"},
    };
    // Compares the whole map, so an entry that should have been dropped fails the test just as a
    // missing one does.
    EXPECT_EQ(values, expected);
    EXPECT_EQ(Dictionary::valueForKey("lang/vi.xml", "scale"), "0.75");
    // Keys of a nested dict are not lifted to the top level, and an unknown key reads as an empty
    // string.
    EXPECT_EQ(Dictionary::valueForKey("lang/vi.xml", "inner"), "");
}

TEST_F(DictionaryTest, MissingOrBrokenFileOrKeyGivesEmpty) {
    writeFile(dir / "good.xml", "<plist><dict><key>Dapan2</key><string>yes</string></dict></plist>");
    writeFile(dir / "bare.xml", "<dict><key>Dapan2</key><string>bare</string></dict>");
    writeFile(dir / "truncated.xml", "<plist><dict><key>Dapan2</key><string>ye");
    // Well-formed XML with a usable dict inside, but under the wrong root: only plist or a bare
    // dict is accepted as the outermost element.
    writeFile(dir / "html.xml", "<html><dict><key>Dapan2</key><string>no</string></dict></html>");
    writeFile(dir / "binary.xml", std::string("\0\x01\x02\xff", 4));

    EXPECT_EQ(Dictionary::valueForKey("good.xml", "Dapan2"), "yes");
    EXPECT_EQ(Dictionary::valueForKey("bare.xml", "Dapan2"), "bare");
    EXPECT_EQ(Dictionary::valueForKey("good.xml", "Dapan3"), "");
    // A broken file gives nothing at all; the partial "ye" from the truncated one must not come
    // through.
    for (const char* name : {"missing.xml", "truncated.xml", "html.xml", "binary.xml"}) {
        EXPECT_TRUE(Dictionary::load(name).empty()) << name;
        EXPECT_EQ(Dictionary::valueForKey(name, "Dapan2"), "") << name;
    }
    std::map<std::string, std::string> out;
    std::string why;
    EXPECT_FALSE(Dictionary::parse("<plist><dict>", out, &why));
    EXPECT_FALSE(why.empty());
}

// ---------------------------------------------------------------------------------------------------------------
// NotificationCenter

namespace {
// Adds nothing to Ref; the tests need only distinct objects to register as targets or pass as
// sender.
struct Listener : Ref {};
}  // namespace

TEST(NotificationCenter, ObserversRemovedDuringAPostAreNotCalled) {
    NotificationCenter* center = NotificationCenter::getInstance();
    Listener a, b, c, late, sender;
    std::vector<std::string> calls;
    const std::string name = "test_update_gcoins";

    center->addObserver(&a, [&](Ref* from) {
        calls.push_back(from == &sender ? "a(sender)" : "a");
        // The callback goes on using its captures after removing its own registration, so the
        // center must keep the running callback alive until it returns.
        center->removeAllObservers(&a);    // itself
        center->removeObserver(&b, name);  // one not yet called in this post
        center->addObserver(&late, [&](Ref*) { calls.push_back("late"); }, name);
    }, name);
    center->addObserver(&b, [&](Ref*) { calls.push_back("b"); }, name);
    center->addObserver(&c, [&](Ref*) { calls.push_back("c"); }, name);
    center->addObserver(&c, [&](Ref*) { calls.push_back("c2"); }, "other_name");

    center->postNotification(name, &sender);
    EXPECT_EQ(calls, (std::vector<std::string>{"a(sender)", "c"}));  // late joined after the post began

    calls.clear();
    center->postNotification(name);
    // Observers are called in the order they were added, so late follows c. Neither a nor b comes
    // back, as their removals hold beyond the post in which they were made.
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "late"}));

    calls.clear();
    // Also drops c's registration under "other_name", which the second post below checks. The
    // center outlives this test, so no callback that refers to these locals may stay registered.
    center->removeAllObservers(&c);
    center->removeAllObservers(&late);
    center->postNotification(name);
    center->postNotification("other_name");
    EXPECT_TRUE(calls.empty());
}

TEST(NotificationCenter, RegisteringTheSameTargetAndNameAgainReplacesTheCallback) {
    NotificationCenter* center = NotificationCenter::getInstance();
    Listener target;
    int first = 0, second = 0;
    center->addObserver(&target, [&](Ref*) { ++first; }, "test_reenter");
    // A registration is identified by target and name together, so this one takes the place of the
    // first instead of adding to it. One removal is then enough to silence the target.
    center->addObserver(&target, [&](Ref*) { ++second; }, "test_reenter");
    center->postNotification("test_reenter");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    center->removeObserver(&target, "test_reenter");
    center->postNotification("test_reenter");
    EXPECT_EQ(second, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Device

TEST(Device, LanguageComesFromTheLocaleVariablesInPosixOrder) {
    const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
    }
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The language is the part before the underscore, dot or at sign, in lower case, so "VI" gives
    // "vi". C, POSIX, a missing value and anything that does not start with letters, such as
    // "12_34", give "en". The first non-empty variable decides alone: with LC_ALL set to C, the
    // vi_VN in the other two is not consulted.
    const Case cases[] = {
        {nullptr, nullptr, "vi_VN.UTF-8", "vi"},
        {nullptr, nullptr, "en_US.UTF-8", "en"},
        {nullptr, nullptr, "fr_FR@euro", "fr"},
        {nullptr, nullptr, "VI", "vi"},
        {nullptr, nullptr, "fil_PH", "fil"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "12_34", "en"},
        {nullptr, "vi_VN", "en_US", "vi"},
        {"de_DE.UTF-8", "vi_VN", "en_US", "de"},
        {"C", "vi_VN", "vi_VN", "en"},     // LC_ALL set to C still wins
        {"", "", "vi_VN", "vi"},            // empty variables are skipped
    };
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        // Every variable is set or unset for each row, so nothing carries over from the row
        // before; a null means unset, which is a different case from an empty string.
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_EQ(Device::getLanguageCode(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }

    // The last row left LC_ALL and LC_MESSAGES empty, so they are skipped and LANG alone decides.
    // Its "en" differs from the override "vi", which shows when the override takes effect and when
    // it is gone.
    setenv("LANG", "en_US.UTF-8", 1);
    Device::setLanguageOverride("vi");
    EXPECT_EQ(Device::getLanguageCode(), "vi");
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::getLanguageCode(), "en");

    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
        else unsetenv(names[i]);
    }
}
