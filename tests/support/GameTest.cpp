/*
 * Brings the engine, the settings store and the game's statics to one known state before a test,
 * and back to it afterwards. SetUp and TearDown go through startGame and stopGame, so work outside
 * a test gets the same start and end. The engine starts first and the scripted host comes last; on
 * the way out the event sink and the host go before the engine stops.
 */
#include "tests/support/GameTest.h"

#include <algorithm>
#include <memory>

#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "framework/GameScr.h"
#include "host/ScriptedHost.h"
#include "host/Vorlix.h"
#include "host/ZoEngine.h"
#include "services/Common.h"
#include "services/ScreenManager.h"
#include "services/Sound.h"

namespace testsupport {
namespace {

void resetGameState() {
    BuyGCoins::resetForTests();
    Vorlix::resetForTests();
    ferry::Device::setLanguageOverride("");
    Common::resetForTests();
    Sound::getInstance()->setSoundOff(false);
    ScreenManager::getInstance()->setLevelTableForTests({});
    GameScr::m_stt = 0;
    GameScr::m_hiddenHelpWhenStart = false;
    GameScr::s_resetCount = 0;
}

}  // namespace

ferry::Scene* GameTest::startGame(const std::string& dataDir) {
    ferry::Scene* running = startEngine();
    store()->resetForTests(dataDir);
    resetGameState();
    ZoEngine::setHost(std::make_unique<ScriptedHost>());
    return running;
}

void GameTest::stopGame() {
    // The sink set by SetUp captures the fixture, so it goes first: no line logged later in the
    // teardown can reach `events`.
    ferry::EventLog::setSink(nullptr);
    ZoEngine::setHost(nullptr);
    resetGameState();
    stopEngine();
    store()->resetForTests("");
}

void GameTest::SetUp() {
    scene = startGame(dir.path());
    // startGame has just installed a ScriptedHost, so the cast holds. The pointer doesn't own it,
    // and TearDown clears it before stopGame replaces the host.
    m_host = static_cast<ScriptedHost*>(ZoEngine::getHost());
    // Cuts at the first space, so "2.5 a b=1" is kept as "a b=1". A line without a space stays
    // whole, because npos + 1 wraps to 0.
    ferry::EventLog::setSink([this](const std::string& line) { events.push_back(line.substr(line.find(' ') + 1)); });
}

void GameTest::TearDown() {
    m_host = nullptr;
    stopGame();
}

ferry::UserDefault* GameTest::store() { return ferry::UserDefault::getInstance(); }

void GameTest::setInt(const std::string& key, int value) {
    store()->setIntegerForKey(key, value);
    store()->flush();
}

int GameTest::storedInt(const std::string& key, int fallback) {
    store()->reload();
    return store()->getIntegerForKey(key, fallback);
}

int GameTest::count(const std::string& prefix) const {
    // An event shorter than the prefix compares unequal, and an empty prefix counts every event.
    return int(std::count_if(events.begin(), events.end(),
                             [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
}

}  // namespace testsupport
