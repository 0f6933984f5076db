// The runner: its script language, and whole runs of the program, headless and in a window.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/runner/Runner.h"
#include "tests/support/Headless.h"
#include "tests/support/Program.h"

using namespace ferry;

namespace {

using testsupport::runCommand;
using RunResult = testsupport::ProgramRun;

std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

Image decode(const std::string& path) {
    if (!backend()) setBackend(createHeadlessBackend({}));
    Image img;
    backend()->decodeImageFile(path, img);
    return img;
}

const uint8_t* pixel(const Image& img, int x, int yFromBottom) {
    return &img.rgba[(size_t(img.height - 1 - yFromBottom) * size_t(img.width) + size_t(x)) * 4];
}

TEST(Script, ParsesEveryCommandAndRejectsBadLines) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(parseScript("# comment\n\ntap 10 20\nswipe 1 2 3 4 0.5\npress BT_Go\ntap-tag 3 2\nwait 1.5\n"
                            "key back\nlevel 4\nset SOUND_ON_OFF true\nscreenshot a.png\nquit\r\n",
                            cmds, error))
        << error;
    ASSERT_EQ(cmds.size(), 10u);
    EXPECT_EQ(cmds[1].numbers.back(), 0.5);
    EXPECT_EQ(cmds[2].text, "BT_Go");
    EXPECT_EQ(cmds[7].value, "true");
    const char* bad[] = {"tap 1", "tap x y", "fly 1 2", "key home", "set KEY", "press", "wait 1e999"};
    for (const char* line : bad) {
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + line + "\n", cmds, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// Every number a command takes is held to a range the runner can carry out: a conversion to int or float that
// overflows, or a wait that never ends, is refused before anything runs, with the line and what was wrong.
TEST(Script, NumbersOutOfRangeOrNotWhole_AreRefusedWithTheirLineAndReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"level 1e300", "a level must be from 0 to 1000"},
        {"level 2.5", "a level must be a whole number"},
        {"level -1", "a level must be from 0 to 1000"},
        {"tap-tag 1e300", "a tag must be from 0 to 2147483647"},
        {"tap-tag 2 1e300", "a position must be from 1 to 2147483647"},
        {"tap-tag -1", "a tag must be from 0"},
        {"tap-tag 2 0", "a position must be from 1"},
        {"tap-tag 2.5", "a tag must be a whole number"},
        {"wait 1e300", "a time in seconds must be from 0 to 3600"},
        {"wait -1", "a time in seconds must be from 0"},
        {"swipe 1 2 3 4 1e300", "a time in seconds must be from 0 to 3600"},
        {"swipe 1 2 3 4 -5", "a time in seconds must be from 0"},
        {"tap 1e300 2", "a coordinate must be from -1000000 to 1000000"},
        {"wait inf", "is not a number"},
        {"wait nan", "is not a number"},
    };
    std::vector<ScriptCommand> cmds;
    std::string error;
    for (const Case& c : cases) {
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + c.line + "\n", cmds, error)) << c.line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
    // Coordinates may lie off the screen, below zero; only a swipe's fifth number is a time.
    ASSERT_TRUE(parseScript("swipe 100 200 300 -5\ntap -10 -20\nwait 0\nwait 3600\ntap-tag 0\nlevel 0\n", cmds, error))
        << error;
    EXPECT_EQ(cmds[0].numbers.back(), -5);
    // Control bytes in a bad line are escaped, so the message cannot rewrite the terminal.
    EXPECT_FALSE(parseScript("fly\x1b[2J\n", cmds, error));
    EXPECT_EQ(error, "line 1: unknown command \"fly\\x1b[2J\"");
}

TEST(Runner, BadOptionsAndUnreadableScripts_StopWithStatus2AndOneLine) {
    testsupport::TempDir tmp;
    std::string bin = std::string(BRINMOOR_BINARY) + " --demo --headless --data-dir " + tmp.path();
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--seconds 2abc", "--seconds expects a number of game seconds, got \"2abc\""},
        {"--seconds inf", "--seconds expects a number of game seconds"},
        {"--seconds 1e300", "--seconds must be above 0 and at most 86400"},
        {"--seconds -3", "--seconds must be above 0"},
        {"--script " + tmp.path(), "it is a folder"},
        {"--script " + tmp.path() + "/missing.txt", "No such file or directory"},
        {"--script " + writeFile(tmp.path(), "big.txt", "wait 1\nlevel 1e300\n"), "script: line 2: a level must be"},
    };
    for (const Case& c : cases) {
        RunResult r = runCommand(bin + " " + c.args + " 2>&1");
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(Runner, HeadlessScriptTapsWaitsAndWritesTheFrame) {
    testsupport::TempDir tmp;
    std::string png = tmp.path() + "/shot.png";
    std::string script = writeFile(tmp.path(), "s.txt", "wait 0.5\npress demo_box\nwait 1\nscreenshot " + png + "\n");
    RunResult r = runCommand(std::string(BRINMOOR_BINARY) + " --demo --headless --events --data-dir " + tmp.path() +
                             " --script " + script + " 2>/dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0.500 tap x=310 y=290"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0.500 jump tag=demo_box status=right"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.000 demo-landed"), std::string::npos) << r.out;
    Image img = decode(png);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 800);
    // The box jumped from x 240 to x 1000 and stands on the bank (y 220 and up).
    const uint8_t* box = pixel(img, 1070, 290);
    EXPECT_GT(box[0], 200);
    EXPECT_LT(box[2], 100);
    const uint8_t* sky = pixel(img, 310, 290);
    EXPECT_GT(sky[2], 200);
}

TEST(Runner, RejectsABadScriptBeforeRunning) {
    testsupport::TempDir tmp;
    std::string script = writeFile(tmp.path(), "s.txt", "wait 1\njump 3\n");
    RunResult r = runCommand(std::string(BRINMOOR_BINARY) + " --demo --headless --script " + script + " 2>&1");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;
}

// A disk that fills up mid-write (here a file-size limit, which fails writes the same way) gives ok=0 and leaves
// neither a truncated picture nor a temporary file; a picture written before is kept whole.
TEST(Runner, ScreenshotOnAFullDisk_ReportsFailureAndLeavesNoTruncatedFile) {
    testsupport::TempDir tmp;
    std::string png = tmp.path() + "/shot.png";
    std::string script = writeFile(tmp.path(), "s.txt", "wait 0.1\nscreenshot " + png + "\n");
    std::string run = std::string(BRINMOOR_BINARY) + " --demo --headless --events --script " + script + " 2>/dev/null";
    // The settings live elsewhere, so only the picture meets the limit.
    testsupport::TempDir data;
    run = run + " --data-dir " + data.path();
    RunResult full = runCommand("trap '' XFSZ; ulimit -f 8; " + run);
    EXPECT_NE(full.out.find("screenshot file=" + png + " ok=0"), std::string::npos) << full.out;
    std::ifstream none(png);
    EXPECT_FALSE(none.good()) << "a truncated picture was left behind";

    RunResult room = runCommand(run);
    EXPECT_NE(room.out.find("screenshot file=" + png + " ok=1"), std::string::npos) << room.out;
    Image whole = decode(png);
    EXPECT_EQ(whole.width, 1280);
    runCommand("trap '' XFSZ; ulimit -f 8; " + run);
    EXPECT_EQ(decode(png).width, 1280) << "the earlier picture was damaged";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);  // the script and the picture
}

// The same script in a real window (under Xvfb when there is no display) gives the same picture.
TEST(Runner, WindowMatchesHeadless) {
    bool haveDisplay = std::getenv("DISPLAY") != nullptr;
    bool haveXvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    if (!haveDisplay && !haveXvfb) GTEST_SKIP() << "no display and no xvfb-run";
    testsupport::TempDir tmp;
    std::string a = tmp.path() + "/headless.png", b = tmp.path() + "/window.png";
    std::string body = "wait 0.5\npress demo_box\nwait 1\nscreenshot ";
    std::string sa = writeFile(tmp.path(), "a.txt", body + a + "\nquit\n");
    std::string sb = writeFile(tmp.path(), "b.txt", body + b + "\nquit\n");
    std::string bin = BRINMOOR_BINARY;
    ASSERT_EQ(runCommand(bin + " --demo --headless --data-dir " + tmp.path() + " --script " + sa + " 2>/dev/null").status, 0);
    std::string prefix = haveDisplay ? "" : "xvfb-run -a -s '-screen 0 1600x1000x24' ";
    // The system's X11, D-Bus and GL drivers keep allocations to the end: leak checking stays on for every
    // headless run of our own code, off for the window run.
    RunResult w = runCommand("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + prefix + bin + " --demo --data-dir " + tmp.path() +
                             " --script " + sb + " 2>&1");
    ASSERT_EQ(w.status, 0) << w.out;
    Image ha = decode(a), wb = decode(b);
    ASSERT_EQ(ha.width, wb.width);
    ASSERT_EQ(ha.height, wb.height);
    double diff = 0;
    for (size_t i = 0; i < ha.rgba.size(); ++i) diff += std::abs(int(ha.rgba[i]) - int(wb.rgba[i]));
    EXPECT_LT(diff / double(ha.rgba.size()), 2.0);
}

}  // namespace
