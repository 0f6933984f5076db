#include "tests/support/PuzzleTest.h"

#include <algorithm>
#include <memory>

#include "services/Common.h"
#include "coins/BuyGCoins.h"
#include "engine/base/EventLog.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "host/ScriptedHost.h"
#include "host/ZoEngine.h"

namespace testsupport {

void PuzzleTest::SetUp() {
    HeadlessTest::SetUp();
    store()->resetForTests(dir.path());
    BuyGCoins::resetForTests();
    ZoEngine::setHost(std::make_unique<ScriptedHost>());
    ferry::EventLog::setSink([this](const std::string& line) { events.push_back(line.substr(line.find(' ') + 1)); });
    GameScr::m_hiddenHelpWhenStart = false;
    GameScr::s_resetCount = 0;
}

void PuzzleTest::TearDown() {
    ferry::EventLog::setSink(nullptr);
    ZoEngine::setHost(nullptr);
    BuyGCoins::resetForTests();
    ferry::Device::setLanguageOverride("");
    Common::resetForTests();
    HeadlessTest::TearDown();
    store()->resetForTests("");
}

ferry::UserDefault* PuzzleTest::store() { return ferry::UserDefault::getInstance(); }

void PuzzleTest::play(const std::string& script) {
    std::vector<ferry::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ferry::parseScript(script, commands, error)) << error;
    for (const ferry::ScriptCommand& command : commands) step(int(runner.execute(command)));
}

int PuzzleTest::count(const std::string& prefix) const {
    return int(std::count_if(events.begin(), events.end(),
                             [&](const std::string& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
}

}  // namespace testsupport
