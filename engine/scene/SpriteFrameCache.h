// SpriteFrameCache: named frames, mostly from atlas sheets.
//
// An atlas sheet is one picture holding many frames, described by an XML file (named ".plist" by the game):
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <atlas version="1" texture="qua_cau.png">
//       <frame name="square.png" x="0" y="0" width="120" height="120"/>
//       <frame name="Island.png" x="122" y="0" width="300" height="180"/>
//     </atlas>
//
// - `version` may be left out; when present it must be "1".
// - `texture` is the picture, relative to the sheet's folder; it may not climb above the resource root.
// - Each <frame> is a rectangle of that picture in pixels, origin at its top left, x and y from 0 and width
//   and height from 1 (whole numbers). A sprite made from the frame has exactly that size. Frames are not
//   rotated or trimmed.
// - Frame names are global: a later sheet (or a later frame of the same sheet) replaces a frame of that name.
// - Faults: a sheet that is not XML, has no <atlas> root or no texture, or whose picture is missing adds
//   nothing. A frame without a name, with a malformed number, or reaching outside the picture is skipped.
//   Either way the sheet gives one log line. Loading a sheet again does nothing until the frames are removed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SpriteFrame.h"

namespace ferry {

struct AtlasFrameInfo {
    std::string name;
    Rect rect;  // picture pixels, origin top left
};

struct AtlasSheetInfo {
    std::string texture;                   // as written in the sheet
    std::vector<AtlasFrameInfo> frames;
    std::vector<std::string> skipped;      // one note per frame left out
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Loads every frame of an atlas sheet; a missing or malformed sheet is logged and adds nothing.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;  // null (logged once) if unknown
    void removeSpriteFrames();
    // Reads sheet text already in memory; false (with the reason) when no frame can come from it.
    static bool parseAtlas(const std::string& text, AtlasSheetInfo& out, std::string* error = nullptr);
    ~SpriteFrameCache();
private:
    std::map<std::string, SpriteFrame*> m_frames;
    std::set<std::string> m_loadedSheets;
};

}  // namespace ferry
