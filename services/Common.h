// Common: the small services every screen uses: localised strings, the random numbers, frame animations,
// string cutting, and pausing the running scene behind the wait indicator while an answer is awaited.
// A singleton for the whole run. The ranking lists it also holds are added with the ranking subsystem.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "services/Rand48.h"

namespace ferry {
class Animate;
}

class Common {
public:
    static Common* getInstance();
    // Forgets the instance, so the next getInstance() chooses the language again (tests).
    static void resetForTests();

    // "lang/vi.xml" for the language code "vi", "lang/en.xml" for anything else.
    static std::string languageFileFor(const std::string& languageCode);
    const std::string& getLanguageFile() const { return m_languageFile; }
    // Pictures that carry words have a copy per language in a folder of its own ("vi/gameLayerUI/win.png"):
    // "vi/" for the code "vi", "" (the plain pictures) for anything else.
    static std::string pictureFolderFor(const std::string& languageCode);
    // Puts the language's picture folder first in the file search paths, so the same picture name shows the
    // player's words. Done when the language is chosen; start-up calls it again after setting its own paths.
    void applyPictureFolder();
    // Reads the language file on every call; "" for a missing key or file.
    std::string getStringforKey(std::string key);

    void seedRandom(uint64_t seed);
    Rand48& getRandom() { return m_random; }
    int ZOrandom(int a, int b);                                 // a..b inclusive; a when a >= b
    // A value of a..b other than c and d, except that with `chance` per cent any value of a..b is allowed.
    int ZOrandom(int a, int b, int c, int d, int chance);

    // Plays the pictures "<prefix><n>.png" for n = first..last once, `delay` seconds each.
    ferry::Animate* createAnimation(const char* prefix, int first, int last, float delay);
    // The same frames by name from the sprite-frame cache.
    ferry::Animate* createAnimationFramCache(const char* prefix, int first, int last, float delay);
    // The first n bytes of the UTF-8 text, or the text itself when it is no longer.
    std::string cutString(std::string text, int n);

    // Stops touches to the running scene and shows the wait indicator; __resume undoes both. The indicator
    // resumes by itself after 12 s, so input always comes back.
    void __pause();
    void __resume();

private:
    Common();
    std::string m_languageFile;
    std::string m_pictureFolder;
    Rand48 m_random;
};
