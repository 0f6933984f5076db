// SpriteFrameCache: named frames, mostly from atlas sheets (our own .plist format, see loadAtlas below).
#pragma once

#include <map>
#include <string>

#include "engine/scene/SpriteFrame.h"

namespace ferry {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Loads every frame of an atlas sheet; a missing or malformed sheet is logged and adds nothing.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null (logged once) if unknown
    void removeSpriteFrames();
    ~SpriteFrameCache();
private:
    std::map<std::string, SpriteFrame*> m_frames;
};

}  // namespace ferry
