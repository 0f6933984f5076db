// Script: the runner's scripted input, one command a line, in design coordinates (origin bottom left):
//   tap X Y | down X Y | move X Y | up X Y | swipe X1 Y1 X2 Y2 [SECONDS] | press NAME | tap-tag N [K]
//   wait SECONDS | key NAME | level N | set KEY VALUE | screenshot FILE.png | quit
// Blank lines and lines starting with '#' are ignored. Numbers must be finite and in range (below); tags,
// positions and levels whole. Parsing is separate from playing so that a bad line is reported with its number
// before anything runs.
#pragma once

#include <string>
#include <vector>

namespace ferry {

struct ScriptCommand {
    enum class Kind { Tap, Down, Move, Up, Swipe, Press, TapTag, Wait, Key, Level, Set, Screenshot, Quit };
    Kind kind = Kind::Wait;
    std::vector<double> numbers;
    std::string text;    // press NAME, key NAME, set KEY, screenshot FILE
    std::string value;   // set VALUE (rest of the line)
    int line = 0;
};

// The ranges a script's numbers must lie in: coordinates (design units), times (game seconds, for `wait` and a
// swipe), tags and positions (`tap-tag`), levels. A value outside is a bad line, like a word that is no number.
constexpr double kScriptMaxCoordinate = 1e6;
constexpr double kScriptMaxSeconds = 3600;
constexpr double kScriptMaxCount = 2147483647;
constexpr double kScriptMaxLevel = 1000;

// `key NAME`: back (or escape), left, right, up, down, tab, shift-tab, enter, space, f11.
bool isScriptKeyName(const std::string& name);

// Parses a whole script; on failure `error` names the line and nothing is returned.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

}  // namespace ferry
