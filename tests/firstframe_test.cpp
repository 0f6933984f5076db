// The runner's first-frame report and --exit-after-event, which the start-up benchmark relies on: the run stops
// at the first frame presented once the awaited event has been emitted, and says at what game time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/runner/Runner.h"
#include "tests/support/Headless.h"
#include "tests/support/Program.h"

namespace {

using testsupport::runCommand;
using RunResult = testsupport::ProgramRun;

TEST(ExitAfterEvent, NeedsANonEmptyEventText) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"brinmoor", "--exit-after-event", "scene name=MainMenu"}, true},
        {{"brinmoor", "--exit-after-event"}, false},
        {{"brinmoor", "--exit-after-event", ""}, false},
    };
    for (const Case& c : cases) {
        ferry::RunnerOptions options;
        std::string error;
        EXPECT_EQ(ferry::parseRunnerOptions(c.args, options, error), c.ok) << c.args.size() << " args: " << error;
        if (c.ok) {
            EXPECT_EQ(options.exitAfterEvent, "scene name=MainMenu");
        }
    }
}

// The menu comes after the splash: the reported frame is the one at which the menu's event was emitted.
TEST(ExitAfterEvent, StopsAtTheFirstFrameOfTheMenu_AndReportsItsGameTime) {
    testsupport::TempDir tmp;
    RunResult r = runCommand(std::string(BRINMOOR_BINARY) + " --headless --events --first-frame --exit-after-event " +
                             "'scene name=MainMenu' --data-dir " + tmp.path() + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    size_t event = r.out.find(" scene name=MainMenu");
    size_t report = r.out.find("first-frame ");
    ASSERT_NE(event, std::string::npos) << r.out;
    ASSERT_NE(report, std::string::npos) << r.out;
    EXPECT_LT(event, report);
    double eventSeconds = std::stod(r.out.substr(r.out.rfind('\n', event) + 1));
    double ms = 0, gameSeconds = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + report, "first-frame %lf ms game %lf s", &ms, &gameSeconds), 2) << r.out;
    EXPECT_DOUBLE_EQ(gameSeconds, eventSeconds);
    EXPECT_EQ(r.out.find("dialog name="), std::string::npos) << "the run went on past the menu's first frame";
}

TEST(ExitAfterEvent, AnEventThatNeverComes_FailsTheRun) {
    testsupport::TempDir tmp;
    RunResult r = runCommand(std::string(BRINMOOR_BINARY) + " --headless --seconds 1 --exit-after-event " +
                             "'scene name=NoSuchScene' --data-dir " + tmp.path() + " 2>&1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("scene name=NoSuchScene"), std::string::npos) << r.out;
}

}  // namespace
