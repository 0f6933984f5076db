// Common: the small services every screen uses: localised strings, the random numbers, frame animations,
// string cutting, and pausing the running scene behind the wait indicator while an answer is awaited.
// A singleton for the whole run. It also holds the ranking lists the social subsystem fills and the ranking board
// shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/Rand48.h"

namespace ferry {
class Animate;
}

// One ranked player.
struct ZORankInfo {
    std::string id;            // the social network's user id
    std::string name = "#";    // "#" until the name is known
    std::string avatarPath;    // writable directory + id + ".png"; "" for an id that cannot name a file
    int stage = 0;             // stages passed
    int score = 0;             // total score

    // Whether an id may name a file: 1 to 128 letters, digits, '_' and '-'.
    static bool isFileId(const std::string& id);
    // Writable directory + id + ".png", or "" when the id may not name a file.
    static std::string avatarPathFor(const std::string& id);
};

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
    // At most the first n bytes of the UTF-8 text, cut before a character that would not fit whole; the text
    // itself when it is no longer.
    std::string cutString(std::string text, int n);

    // Stops touches to the running scene and shows the wait indicator; __resume undoes both. The indicator
    // resumes by itself after 12 s, so input always comes back.
    void __pause();
    void __resume();

    // --- The ranking lists (filled by the social subsystem, shown by the ranking board) ---
    std::vector<ZORankInfo> m_listFriends;    // the player's friends, stage and score 0 until the server says
    std::vector<ZORankInfo> m_listGlobals;    // the global board, in the server's order
    ZORankInfo m_myRankInfo;                  // the player
    // The global rank of a player missing from the global board: 100..2000, drawn once per run when the generator
    // is seeded (from a generator of its own, so the game's random numbers stay as they were).
    int m_count_rank_bonus = 100;

    void modifyInfoFriends(const std::string& id, int stage, int score);   // every friend with that id
    void modifyInfoGlobals(const std::string& id, const std::string& name);
    std::vector<ZORankInfo> getInfoFriends() const { return m_listFriends; }
    int getIndexRankOfglobals() const;        // 1-based place of the player's id; m_count_rank_bonus when absent
    void removeNotExitPlayerglobals();        // drops global entries whose name is still "#"
    static void autoSortInfo(std::vector<ZORankInfo>& list);   // highest score first; ties keep their order

private:
    Common();
    std::string m_languageFile;
    std::string m_pictureFolder;
    Rand48 m_random;
};
