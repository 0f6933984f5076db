// What the reference servers' admin commands share: their `COMMAND --key value ...` command line, whole numbers
// read strictly, and files read whole. Each admin program keeps its own commands and messages.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace admin {

// The options after the command, `--key value` pairs; false when one is malformed or lacks its value.
class Options {
public:
    bool parse(int argc, char** argv, int first) {
        for (int i = first; i < argc; i += 2) {
            std::string key = argv[i];
            if (key.rfind("--", 0) != 0 || i + 1 >= argc) return false;
            m_values[key.substr(2)] = argv[i + 1];
        }
        return true;
    }
    bool has(const char* name) const { return m_values.count(name) > 0; }
    std::string operator()(const char* name, const std::string& fallback = "") const {
        auto it = m_values.find(name);
        return it == m_values.end() ? fallback : it->second;
    }

private:
    std::map<std::string, std::string> m_values;
};

// A whole number from -1000000 to 1000000, nothing else on the text.
inline bool toInt(const std::string& text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < -1000000 || v > 1000000) return false;
    out = int(v);
    return true;
}

inline bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace admin
