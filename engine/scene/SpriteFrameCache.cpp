/*
 * Loads named picture frames from XML atlas sheets and hands them out by name.
 * addSpriteFramesWithFile reads the sheet, has parseAtlas turn the text into plain rectangles,
 * loads the picture, and only then checks each rectangle against the picture's size and stores a
 * frame for it. Skipped frames gather notes in the same list during parsing and checking, so that
 * one log line can report them together. The cache holds a reference to each stored frame until it
 * is replaced or removed.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ResourcePath.h"

namespace ferry {
namespace {

constexpr size_t kMaxSheetBytes = size_t(16) << 20;
// Also small enough for float: x plus width is at most 131072, which a float holds exactly, so the
// later check against the picture's size does not suffer from rounding.
constexpr int kMaxPixels = 65536;   // beyond any picture the backend decodes

bool pixelAttribute(const pugi::xml_node& node, const char* name, int min, int& out) {
    const char* s = node.attribute(name).value();
    const char* end = s + std::strlen(s);
    int v = 0;
    auto [ptr, ec] = std::from_chars(s, end, v);
    // from_chars accepts no leading space or plus sign, and the end check refuses leftovers as in
    // "12px" or "12.5". A missing attribute reads as an empty string and fails too. On failure,
    // out keeps its old value.
    if (ec != std::errc() || ptr != end || ptr == s || v < min || v > kMaxPixels) return false;
    out = v;
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::parseAtlas(const std::string& text, AtlasSheetInfo& out, std::string* error) {
    out = AtlasSheetInfo();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        out = AtlasSheetInfo();
        return false;
    };
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        return fail(format("not XML (%s at offset %lld)", result.description(), static_cast<long long>(result.offset)));
    pugi::xml_node atlas = doc.document_element();
    if (std::strcmp(atlas.name(), "atlas") != 0) return fail("no <atlas> at the root");
    pugi::xml_attribute version = atlas.attribute("version");
    if (version && std::strcmp(version.value(), "1") != 0)
        return fail(format("unknown version \"%.20s\"", version.value()));
    out.texture = atlas.attribute("texture").value();
    if (out.texture.empty()) return fail("no texture");
    for (pugi::xml_node f = atlas.child("frame"); f; f = f.next_sibling("frame")) {
        AtlasFrameInfo frame;
        frame.name = f.attribute("name").value();
        int x = 0, y = 0, w = 0, h = 0;
        if (frame.name.empty()) {
            // Each frame lands in exactly one of the two lists, so their sizes give its position:
            // after 3 kept and 1 skipped, this is frame 5.
            out.skipped.push_back(format("frame %zu has no name", out.frames.size() + out.skipped.size() + 1));
        } else if (!pixelAttribute(f, "x", 0, x) || !pixelAttribute(f, "y", 0, y) || !pixelAttribute(f, "width", 1, w) ||
                   !pixelAttribute(f, "height", 1, h)) {
            out.skipped.push_back(format("frame \"%.60s\" has a malformed rectangle", frame.name.c_str()));
        } else {
            frame.rect = Rect(float(x), float(y), float(w), float(h));
            out.frames.push_back(std::move(frame));
        }
    }
    if (error) error->clear();
    // A sheet with no frames, or with all of them skipped, still counts as parsed.
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    // The key is the name as passed in, not the full path.
    if (m_loadedSheets.count(plistFile)) return true;
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    std::string text;
    // An empty path skips the read, so this starting value is what the log line then reports.
    int err = ENOENT;
    if (path.empty() || !FileUtils::readWholeFile(path, text, &err, kMaxSheetBytes)) {
        log("atlas sheet \"%s\" unreadable: %s", plistFile.c_str(), std::strerror(err));
        return false;
    }
    AtlasSheetInfo sheet;
    std::string why;
    if (!parseAtlas(text, sheet, &why)) {
        log("atlas sheet \"%s\" unreadable: %s", plistFile.c_str(), why.c_str());
        return false;
    }
    std::string textureName = joinResourcePath(resourceDirOf(plistFile), sheet.texture);
    // Checked here first so that a missing picture gives this sheet's line rather than a bare cache line.
    bool exists = !textureName.empty() && FileUtils::getInstance()->isFileExist(textureName);
    Texture2D* texture = exists ? TextureCache::getInstance()->addImage(textureName) : nullptr;
    if (!texture) {
        log("atlas sheet \"%s\": picture \"%s\" missing or refused; no frames added", plistFile.c_str(),
            sheet.texture.c_str());
        return false;
    }
    Size picture = texture->getContentSize();
    for (const AtlasFrameInfo& f : sheet.frames) {
        // A frame may touch the edge: with x 122 and width 300, a picture 422 wide passes and one
        // 421 wide does not.
        if (f.rect.getMaxX() > picture.width || f.rect.getMaxY() > picture.height) {
            sheet.skipped.push_back(format("frame \"%.60s\" reaches outside the %g x %g picture", f.name.c_str(),
                                           double(picture.width), double(picture.height)));
            continue;
        }
        addSpriteFrame(SpriteFrame::createWithTexture(texture, f.rect), f.name);
    }
    if (!sheet.skipped.empty()) {
        std::string all;
        // The line quotes at most five notes; with 7 skipped it ends in "and 2 more".
        for (size_t i = 0; i < sheet.skipped.size() && i < 5; ++i) all += (i ? "; " : "") + sheet.skipped[i];
        if (sheet.skipped.size() > 5) all += format("; and %zu more", sheet.skipped.size() - 5);
        log("atlas sheet \"%s\": %zu frames skipped: %s", plistFile.c_str(), sheet.skipped.size(), all.c_str());
    }
    // Recorded only at the end, so a sheet that failed can be tried again.
    m_loadedSheets.insert(plistFile);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding a frame again under its own name does
    // not destroy it in between.
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        logOnce("frame:" + name, "unknown sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    // The cache keeps its own reference; a caller that needs the frame past its removal or
    // replacement must retain it.
    return it->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, f] : m_frames) f->release();
    m_frames.clear();
    // Without this, loading a sheet again would return true at once and add no frames.
    m_loadedSheets.clear();
}

}  // namespace ferry
