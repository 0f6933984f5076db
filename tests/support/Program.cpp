/*
 * Runs the game program through the shell, captures its standard output and picks times and lines
 * out of that text. runProgram builds the command around a scratch folder and hands it to
 * runCommand, which returns once the program has ended.
 */
#include "tests/support/Program.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/Headless.h"

namespace testsupport {

ProgramRun runProgram(const std::string& arguments, const std::string& script) {
    TempDir dir;
    std::string command =
        std::string(BRINMOOR_BINARY) + " --headless --events --data-dir " + dir.path() + " " + arguments;
    if (!script.empty()) {
        std::string path = dir.path() + "/script.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program starts.
        std::ofstream(path) << script;
        command += " --script " + path;
    }
    return runCommand(command + " 2>/dev/null");
}

ProgramRun runCommand(const std::string& command) {
    ProgramRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int rc = pclose(p);
    // A shell ended by a signal has no exit status and gives -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

double timeOf(const std::string& out, const std::string& event) {
    size_t at = 0;
    while ((at = out.find(' ' + event, at)) != std::string::npos) {
        size_t lineStart = out.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        // Accepts a match just after the time, at the line's first space. In "1.0 a b" then "2.0
        // b", a search for "b" passes over the first line and returns 2.
        if (out.find(' ', lineStart) == at) return std::atof(out.c_str() + lineStart);
        ++at;
    }
    return -1;
}

std::string lastLine(const std::string& out) {
    size_t end = out.size();
    while (end > 0 && out[end - 1] == '\n') --end;
    // The search starts before the trimmed newlines, so "a\nb\n\n" gives "b".
    size_t start = out.rfind('\n', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return out.substr(start, end - start);
}

}  // namespace testsupport
