// The runner: its script language, and whole runs of the program, headless and in a window.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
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
    const char* bad[] = {"tap 1", "tap x y", "fly 1 2", "wait -1", "key home", "set KEY", "press", "wait 1e999"};
    for (const char* line : bad) {
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + line + "\n", cmds, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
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
