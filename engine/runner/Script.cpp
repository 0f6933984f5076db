#include "engine/runner/Script.h"

#include <cmath>
#include <map>
#include <sstream>

namespace ferry {
namespace {

bool toNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    using K = ScriptCommand::Kind;
    // name -> kind, minimum and maximum count of numeric arguments (-1: takes text instead)
    struct Shape {
        K kind;
        int minNumbers, maxNumbers;
    };
    static const std::map<std::string, Shape> shapes = {
        {"tap", {K::Tap, 2, 2}},       {"down", {K::Down, 2, 2}},   {"move", {K::Move, 2, 2}},
        {"up", {K::Up, 2, 2}},         {"swipe", {K::Swipe, 4, 5}}, {"tap-tag", {K::TapTag, 1, 2}},
        {"wait", {K::Wait, 1, 1}},     {"level", {K::Level, 1, 1}}, {"press", {K::Press, -1, -1}},
        {"key", {K::Key, -1, -1}},     {"set", {K::Set, -1, -1}},   {"screenshot", {K::Screenshot, -1, -1}},
        {"quit", {K::Quit, 0, 0}},
    };
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::string name;
        if (!(words >> name) || name[0] == '#') continue;
        auto it = shapes.find(name);
        if (it == shapes.end()) {
            error = "line " + std::to_string(lineNo) + ": unknown command \"" + name + "\"";
            return false;
        }
        ScriptCommand c;
        c.kind = it->second.kind;
        c.line = lineNo;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        const Shape& shape = it->second;
        if (shape.minNumbers >= 0) {
            if (int(args.size()) < shape.minNumbers || int(args.size()) > shape.maxNumbers) {
                error = "line " + std::to_string(lineNo) + ": wrong number of arguments for \"" + name + "\"";
                return false;
            }
            for (const auto& a : args) {
                double v;
                if (!toNumber(a, v)) {
                    error = "line " + std::to_string(lineNo) + ": \"" + a + "\" is not a number";
                    return false;
                }
                c.numbers.push_back(v);
            }
            if ((c.kind == K::Wait || c.kind == K::Swipe) && !c.numbers.empty() && c.numbers.back() < 0) {
                error = "line " + std::to_string(lineNo) + ": negative time";
                return false;
            }
        } else {
            bool ok = c.kind == K::Set ? args.size() >= 2 : args.size() == 1;
            if (c.kind == K::Key && ok && args[0] != "back") ok = false;
            if (!ok) {
                error = "line " + std::to_string(lineNo) + ": bad arguments for \"" + name + "\"";
                return false;
            }
            c.text = args[0];
            if (c.kind == K::Set) {
                std::string rest;
                for (size_t i = 1; i < args.size(); ++i) rest += (i > 1 ? " " : "") + args[i];
                c.value = rest;
            }
        }
        commands.push_back(std::move(c));
    }
    out = std::move(commands);
    return true;
}

}  // namespace ferry
