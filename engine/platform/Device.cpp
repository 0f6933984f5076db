/*
 * Turns a locale name into a lower-case language code, taking the name from a process-wide
 * override if one is set and otherwise from the environment, read afresh on every query.
 */
#include "engine/platform/Device.h"

#include <cstdlib>

namespace ferry {
namespace {

std::string& languageOverride() {
    static std::string code;
    return code;
}

}  // namespace

std::string Device::languageFromLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]; "-" also appears in the wild ("en-GB").
    size_t end = locale.find_first_of("_.@-");
    // Without a separator `end` is npos and the whole name is kept: "C" is then too short and
    // "POSIX" too long, so both give "en".
    std::string language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) return "en";
    for (char& c : language) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (c < 'a' || c > 'z') return "en";
    }
    return language;
}

std::string Device::getLanguageCode() {
    if (!languageOverride().empty()) return languageFromLocale(languageOverride());
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') return languageFromLocale(value);
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& code) {
    languageOverride() = code;
}

}  // namespace ferry
