#include "services/Common.h"

#include <algorithm>
#include <vector>

#include "services/TarvelWaitDialog.h"
#include "engine/action/Animate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/Dictionary.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {
Common* g_common = nullptr;
// __pause adds the indicator under this name and __resume removes it by the same name, so no
// pointer to it has to be kept.
constexpr const char* kWaitName = "tarvel_dialog_wait";
}  // namespace

Common* Common::getInstance() {
    if (!g_common) g_common = new Common();
    return g_common;
}

// Deletes the object, so a pointer or reference obtained from an earlier getInstance() must not be
// used afterwards.
void Common::resetForTests() {
    delete g_common;
    g_common = nullptr;
}

namespace {
// The bonus rank comes from a generator of its own, derived from the seed, so drawing it leaves the game's
// sequence of random numbers as it was.
int drawRankBonus(uint64_t seed) {
    // The first draw is thrown away and the second is reduced to 0..1900, which gives 100..2000.
    Rand48 own;
    own.seed(seed ^ 0x5bd1e995u);
    own.next31();
    return 100 + int(own.next31() % 1901);
}
}  // namespace

Common::Common()
    : m_languageFile(languageFileFor(ferry::Device::getLanguageCode())),
      m_pictureFolder(pictureFolderFor(ferry::Device::getLanguageCode())) {
    // Gives a run that is never seeded the same bonus as seedRandom(0), matching the generator's
    // own starting state.
    m_count_rank_bonus = drawRankBonus(0);
    applyPictureFolder();
}

std::string Common::languageFileFor(const std::string& languageCode) {
    return languageCode == "vi" ? "lang/vi.xml" : "lang/en.xml";
}

std::string Common::pictureFolderFor(const std::string& languageCode) { return languageCode == "vi" ? "vi/" : ""; }

void Common::applyPictureFolder() {
    ferry::FileUtils* files = ferry::FileUtils::getInstance();
    std::vector<std::string> paths;
    // The folder is put in front and then filtered out of the old paths, so repeated calls do not
    // pile up copies: with "vi/" chosen, {"a/", "vi/"} becomes {"vi/", "a/"}.
    if (!m_pictureFolder.empty()) paths.push_back(m_pictureFolder);
    // Any other language's folder goes; the rest keep their order after it.
    for (const std::string& path : files->getSearchPaths())
        if (path != "vi/") paths.push_back(path);
    files->setSearchPaths(paths);
}

std::string Common::getStringforKey(std::string key) { return ferry::Dictionary::valueForKey(m_languageFile, key); }

void Common::seedRandom(uint64_t seed) {
    m_random.seed(seed);
    m_count_rank_bonus = drawRankBonus(seed);
}

int Common::ZOrandom(int a, int b) {
    // An empty or single-value range returns without drawing, so it does not advance the random
    // sequence.
    if (a >= b) return a;
    // Single precision on purpose: the largest values round up to exactly 1, which the clamp below catches.
    float fraction = float(m_random.next31()) * 4.656613e-10f;
    // The width is computed in 64 bits because b - a can overflow an int. For 1..10 and a draw of
    // 1073741824 the fraction is 0.5, c is 5 and the result is 6.
    int64_t c = int64_t(float(int64_t(b) - a + 1) * fraction);
    if (c > int64_t(b) - a) return b;
    return int(a + c);
}

int Common::ZOrandom(int a, int b, int c, int d, int chance) {
    // This test uses up a draw of its own. With chance 30, the values 0 to 29 skip the exclusion;
    // 0 or less never skips it, and 100 or more always does.
    if (ZOrandom(0, 99) < chance) return ZOrandom(a, b);
    // A range holding nothing but c and d would never end: give up after far more draws than any real
    // range needs rather than hang.
    for (int tries = 0; tries < 100000; ++tries) {
        int v = ZOrandom(a, b);
        if (v != c && v != d) return v;
    }
    ferry::logOnce("zorandom-exclusion", "ZOrandom(%d, %d) excluding %d and %d found no other value", a, b, c, d);
    return ZOrandom(a, b);
}

ferry::Animate* Common::createAnimation(const char* prefix, int first, int last, float delay) {
    ferry::Animation* animation = ferry::Animation::create();
    std::string base = prefix ? prefix : "";
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithFile(ferry::format("%s%d.png", base.c_str(), i));
    animation->setDelayPerUnit(delay);
    return ferry::Animate::create(animation);
}

ferry::Animate* Common::createAnimationFramCache(const char* prefix, int first, int last, float delay) {
    ferry::Animation* animation = ferry::Animation::create();
    std::string base = prefix ? prefix : "";
    ferry::SpriteFrameCache* cache = ferry::SpriteFrameCache::getInstance();
    for (int i = first; i <= last; ++i) {
        // A name the cache does not hold is left out, so the animation gets shorter instead of
        // failing.
        if (ferry::SpriteFrame* frame = cache->getSpriteFrameByName(ferry::format("%s%d.png", base.c_str(), i)))
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    return ferry::Animate::create(animation);
}

std::string Common::cutString(std::string text, int n) {
    if (n < 0) return "";
    if (text.size() <= size_t(n)) return text;
    // Back off from the cut while it falls on a continuation byte (10xxxxxx), so no character is split.
    size_t cut = size_t(n);
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
    // For "aé" (3 bytes) and n = 2, byte 2 is a continuation byte, so the cut moves back to 1 and
    // "a" is returned.
    return text.substr(0, cut);
}

void Common::__pause() {
    ferry::Director* director = ferry::Director::getInstance();
    ferry::Scene* scene = director->getRunningScene();
    if (!scene) return;
    // The listeners are paused before the indicator joins the scene, so the recursive pause covers
    // only what was already there.
    director->getEventDispatcher()->pauseEventListenersForTarget(scene, true);
    TarvelWaitDialog* wait = TarvelWaitDialog::create();
    if (!wait) return;
    scene->addChild(wait, 999, kWaitName);
    ferry::Size win = director->getWinSize();
    wait->showAtPos(ferry::Vec2(win.width / 2, win.height / 2));
}

void Common::__resume() {
    ferry::Director* director = ferry::Director::getInstance();
    ferry::Scene* scene = director->getRunningScene();
    if (!scene) return;
    director->getEventDispatcher()->resumeEventListenersForTarget(scene, true);
    scene->removeChildByName(kWaitName, true);
}

// ---------------------------------------------------------------------------------------------------------------
// The ranking lists

bool ZORankInfo::isFileId(const std::string& id) {
    // The id becomes part of a path. Neither '/' nor '.' passes, so it cannot point outside the
    // writable directory or bring its own extension.
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string ZORankInfo::avatarPathFor(const std::string& id) {
    return isFileId(id) ? ferry::FileUtils::getInstance()->getWritablePath() + id + ".png" : "";
}

void Common::modifyInfoFriends(const std::string& id, int stage, int score) {
    for (ZORankInfo& info : m_listFriends) {
        if (info.id != id) continue;
        info.stage = stage;
        info.score = score;
    }
}

void Common::modifyInfoGlobals(const std::string& id, const std::string& name) {
    for (ZORankInfo& info : m_listGlobals)
        if (info.id == id) info.name = name;
}

// Counts in the stored order of m_listGlobals, without sorting: a player held at index 2 gets 3.
int Common::getIndexRankOfglobals() const {
    for (size_t i = 0; i < m_listGlobals.size(); ++i)
        if (m_listGlobals[i].id == m_myRankInfo.id) return int(i) + 1;
    return m_count_rank_bonus;
}

// Run this after modifyInfoGlobals has filled in the names, since an entry still waiting for its
// name is dropped too.
void Common::removeNotExitPlayerglobals() {
    std::erase_if(m_listGlobals, [](const ZORankInfo& info) { return info.name == "#"; });
}

// The comparison must stay a strict ">": with ">=" equal scores would each come before the other,
// which the standard sort does not allow.
void Common::autoSortInfo(std::vector<ZORankInfo>& list) {
    std::stable_sort(list.begin(), list.end(), [](const ZORankInfo& a, const ZORankInfo& b) { return a.score > b.score; });
}
