/*
 * Turns script text into a list of commands for the runner, checking names, argument counts and
 * numeric ranges before anything is handed over. Each line is split at whitespace, its first word
 * is looked up in a table of shapes, and the rest is checked either as numbers or as text. The
 * first bad line ends the parse with its line number in the error, and the caller's list is then
 * left as it was.
 */
#include "engine/runner/Script.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/base/Log.h"

namespace ferry {
namespace {

// The whole word must be a number: `12px` stops after two characters and fails, and words `stod`
// cannot convert throw. Infinities and NaN are refused here because NaN would pass both range
// comparisons in parseScript. `out` may have been written even when the result is false.
bool toNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// What each numeric argument of a command may be; the runner turns coordinates into floats and counts into
// ints, so every value is held to a range where that conversion is exact and the run stays finite.
enum class Arg { Coordinate, Seconds, Tag, Nth, Level };

struct ArgRule {
    const char* what;
    // Both ends are allowed values.
    double min, max;
    bool whole;
};

ArgRule ruleFor(Arg arg) {
    switch (arg) {
        case Arg::Coordinate: return {"a coordinate", -kScriptMaxCoordinate, kScriptMaxCoordinate, false};
        case Arg::Seconds: return {"a time in seconds", 0, kScriptMaxSeconds, false};
        case Arg::Tag: return {"a tag", 0, kScriptMaxCount, true};
        case Arg::Nth: return {"a position", 1, kScriptMaxCount, true};
        case Arg::Level: return {"a level", 0, kScriptMaxLevel, true};
    }
    return {"a number", 0, 0, false};
}

std::string describe(double v) {
    char text[64];
    // Drops trailing zeros, so a limit of 2.5 reads `2.5` in the message, not `2.500000`.
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

}  // namespace

bool isScriptKeyName(const std::string& name) {
    static const char* const names[] = {"back", "escape", "left", "right", "up", "down", "tab", "shift-tab",
                                        "enter", "space", "f11", "wheel-up", "wheel-down"};
    // The match is exact and case-sensitive: `Enter` is refused.
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    using K = ScriptCommand::Kind;
    using A = Arg;
    // name -> kind, the numeric arguments (the first `required` of them must be there), or text arguments
    struct Shape {
        K kind;
        std::vector<Arg> numbers;
        // The size of `numbers` is the upper limit, so `swipe` takes four or five numbers and
        // `tap-tag` one or two.
        size_t required;
        bool text;
    };
    static const std::map<std::string, Shape> shapes = {
        {"tap", {K::Tap, {A::Coordinate, A::Coordinate}, 2, false}},
        {"down", {K::Down, {A::Coordinate, A::Coordinate}, 2, false}},
        {"move", {K::Move, {A::Coordinate, A::Coordinate}, 2, false}},
        {"up", {K::Up, {A::Coordinate, A::Coordinate}, 2, false}},
        {"swipe", {K::Swipe, {A::Coordinate, A::Coordinate, A::Coordinate, A::Coordinate, A::Seconds}, 4, false}},
        {"tap-tag", {K::TapTag, {A::Tag, A::Nth}, 1, false}},
        {"wait", {K::Wait, {A::Seconds}, 1, false}},
        {"level", {K::Level, {A::Level}, 1, false}},
        {"press", {K::Press, {}, 0, true}},
        {"key", {K::Key, {}, 0, true}},
        {"set", {K::Set, {}, 0, true}},
        {"screenshot", {K::Screenshot, {}, 0, true}},
        {"quit", {K::Quit, {}, 0, false}},
    };
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Holds `lineNo` by reference, so the message names the line being parsed at the time of the
    // call.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::string name;
        // Blank and comment lines still count in `lineNo`. A `#` starts a comment only as the
        // first word: `tap 1 2 # x` has four arguments and fails.
        if (!(words >> name) || name[0] == '#') continue;
        auto it = shapes.find(name);
        if (it == shapes.end()) return fail("unknown command \"" + escapeForLog(name) + "\"");
        ScriptCommand c;
        c.kind = it->second.kind;
        c.line = lineNo;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        const Shape& shape = it->second;
        if (!shape.text) {
            if (args.size() < shape.required || args.size() > shape.numbers.size())
                return fail("wrong number of arguments for \"" + name + "\"");
            for (size_t i = 0; i < args.size(); ++i) {
                ArgRule rule = ruleFor(shape.numbers[i]);
                double v;
                if (!toNumber(args[i], v)) return fail("\"" + escapeForLog(args[i]) + "\" is not a number");
                // Tests the value, not the spelling: `3.0` passes, `3.5` does not.
                if (rule.whole && v != std::floor(v))
                    return fail(std::string(rule.what) + " must be a whole number, got " + escapeForLog(args[i]));
                if (v < rule.min || v > rule.max)
                    return fail(std::string(rule.what) + " must be from " + describe(rule.min) + " to " +
                                describe(rule.max) + ", got " + escapeForLog(args[i]));
                // An omitted optional argument gets no default here; the length of `numbers` shows
                // what was given.
                c.numbers.push_back(v);
            }
        } else {
            // `set` needs a name and at least one word of value; the other text commands take
            // exactly one word, so a name with a space in it is refused.
            bool ok = c.kind == K::Set ? args.size() >= 2 : args.size() == 1;
            if (c.kind == K::Key && ok && !isScriptKeyName(args[0])) return fail("unknown key \"" + escapeForLog(args[0]) + "\"");
            if (!ok) return fail("bad arguments for \"" + name + "\"");
            c.text = args[0];
            if (c.kind == K::Set) {
                std::string rest;
                // Runs of whitespace inside the value shrink to one space.
                for (size_t i = 1; i < args.size(); ++i) rest += (i > 1 ? " " : "") + args[i];
                c.value = rest;
            }
        }
        commands.push_back(std::move(c));
    }
    // The loop ends the same way at the end of the text and on a read failure; only `bad()` tells
    // them apart.
    if (in.bad()) {
        error = "the script could not be read";
        return false;
    }
    // Replaces earlier contents instead of appending; a script without commands succeeds with an
    // empty list.
    out = std::move(commands);
    return true;
}

}  // namespace ferry
