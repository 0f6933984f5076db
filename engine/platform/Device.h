// Device: facts about the machine the game runs on that the game may adapt to; for now the language.
//
// The language comes from the POSIX locale variables in their order of precedence (LC_ALL, then LC_MESSAGES,
// then LANG; the first one set and non-empty decides), unless the runner's --lang overrides it.
#pragma once

#include <string>

namespace ferry {

class Device {
public:
    // Lower-case ISO 639 code ("vi" for "vi_VN.UTF-8"); "en" for "C", "POSIX", nothing set, or anything that
    // does not start with a two- or three-letter language.
    static std::string getLanguageCode();
    static void setLanguageOverride(const std::string& code);   // "" goes back to the environment
    // The code a locale name stands for, by the same rules (for tests and the runner's --lang).
    static std::string languageFromLocale(const std::string& locale);
};

}  // namespace ferry
