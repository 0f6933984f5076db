// Running the game program itself, headless, as an outside check would: with --events on, settings in a scratch
// folder, and optionally a script of moves. Tests read the event lines it prints.
#pragma once

#include <string>

namespace testsupport {

struct ProgramRun {
    int status = -1;     // the exit status, or -1 when it did not exit normally
    std::string out;     // the event lines, "<seconds> <event> key=value ..."
};

// Runs a whole shell command line and collects what it prints on standard output.
ProgramRun runCommand(const std::string& command);
// `arguments` follow "--headless --events --data-dir <scratch>"; a non-empty `script` is passed with --script.
ProgramRun runProgram(const std::string& arguments, const std::string& script = "");
// The game time of the first event line that starts with `event`, or -1.
double timeOf(const std::string& out, const std::string& event);
// The last line printed, without its newline.
std::string lastLine(const std::string& out);

}  // namespace testsupport
