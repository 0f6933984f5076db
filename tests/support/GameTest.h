// GameTest: the fixture of every test that runs game code. On top of HeadlessTest (the headless backend, a
// fresh director and a running scene) it owns every reset the game's singletons and statics need, so no test
// does them by hand and none leaks into the next:
//
// - the settings store, in a scratch folder of its own (`dir`);
// - the wallet, the app information client, a scripted host (`host()`), the localised strings and the device
//   language, the sound switch;
// - the puzzle statics (GameScr::m_stt, m_hiddenHelpWhenStart, s_resetCount) and the level table;
// - the event log, whose lines (without their time, so tests count and compare what happened) land in `events`.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Headless.h"

class ScriptedHost;
namespace ferry {
class UserDefault;
}

namespace testsupport {

class GameTest : public HeadlessTest {
public:
    // The same outside a test (settings in `dataDir`, the host a fresh scripted one); stopGame undoes it.
    static ferry::Scene* startGame(const std::string& dataDir);
    static void stopGame();

protected:
    void SetUp() override;
    void TearDown() override;

    static ferry::UserDefault* store();
    ScriptedHost* host() const { return m_host; }
    void setInt(const std::string& key, int value);   // written and flushed, as the game does
    int storedInt(const std::string& key, int fallback = -1000);   // what the next run would read
    int count(const std::string& prefix) const;       // event lines that start with it

    TempDir dir;
    std::vector<std::string> events;

private:
    ScriptedHost* m_host = nullptr;
};

}  // namespace testsupport
