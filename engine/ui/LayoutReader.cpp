/*
 * Turns a JSON layout document into a tree of widgets. Text from a file or a caller is
 * size-checked and parsed, then a Builder checks the header and walks the nodes depth first,
 * validating a node's own members before creating its widget, applying its properties and
 * descending into its children. One malformed value rejects the whole document with a logged path,
 * whereas unknown members and types are only collected and logged after a successful build. The
 * Builder carries the first error, the ignored names and the node count through the recursion, so
 * each document needs a new one.
 */
#include "engine/platform/Json.h"  // before any other header that could bring rapidjson in

#include "engine/ui/LayoutReader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace ferry::ui {
namespace {

using rapidjson::Value;

// buildDocument demands an exact match of both constants; a document with another version is
// refused, not converted.
constexpr const char* kFormat = "brinmoor-layout";
constexpr int kVersion = 1;
// Far beyond any real layout, and small enough that every value stays exact as a float.
constexpr double kMaxCoordinate = 1e6;
// Bounds anchors as well as scales, in both directions.
constexpr double kMaxScale = 1e4;

// The kind decides three things: which extra members are known, which widget create() makes, and
// how buildNode treats "size".
enum class Kind { Plain, Panel, Button, CheckBox, ImageView, Text, TextBMFont };

struct TypeName {
    std::string_view name;
    Kind kind;
};
// Names match exactly, case included. Several names may share a kind: "TextField" builds the same
// label as "Text", and "Layout" the same panel as "Panel".
constexpr TypeName kTypes[] = {
    {"Node", Kind::Plain},     {"Panel", Kind::Panel},       {"Layout", Kind::Panel},
    {"Button", Kind::Button},  {"CheckBox", Kind::CheckBox}, {"ImageView", Kind::ImageView},
    {"Text", Kind::Text},      {"TextField", Kind::Text},    {"TextBMFont", Kind::TextBMFont},
};

// These lists only feed the report of ignored members; they do not control what is read. A member
// added to a reader but not listed here would take effect and still be logged as ignored. All of
// these are read in buildNode except "atlas", which create() reads.
constexpr std::string_view kCommonMembers[] = {
    "type",    "name",    "tag",   "position", "anchor",       "size",   "ignoreSize", "scale", "rotation",
    "visible", "opacity", "color", "z",        "touchEnabled", "bright", "focused",    "atlas", "cascadeOpacity",
    "children",
};
constexpr std::string_view kPanelMembers[] = {"backgroundColor", "backgroundOpacity", "backgroundImage", "clipping"};
constexpr std::string_view kButtonMembers[] = {"normal", "pressed", "disabled"};
constexpr std::string_view kCheckBoxMembers[] = {"background",         "backgroundSelected", "cross",
                                                 "backgroundDisabled", "crossDisabled",      "selected"};
constexpr std::string_view kImageMembers[] = {"image"};
constexpr std::string_view kTextMembers[] = {"text",  "font",     "fontSize",     "textColor",
                                             "align", "areaSize", "outlineColor", "outlineWidth"};
constexpr std::string_view kBMFontMembers[] = {"text", "fnt"};

template <size_t N>
bool contains(const std::string_view (&list)[N], std::string_view key) {
    for (std::string_view k : list)
        if (k == key) return true;
    return false;
}

bool isKnownMember(Kind kind, std::string_view key) {
    if (contains(kCommonMembers, key)) return true;
    switch (kind) {
    case Kind::Plain: return false;
    case Kind::Panel: return contains(kPanelMembers, key);
    case Kind::Button: return contains(kButtonMembers, key);
    case Kind::CheckBox: return contains(kCheckBoxMembers, key);
    case Kind::ImageView: return contains(kImageMembers, key);
    case Kind::Text: return contains(kTextMembers, key);
    case Kind::TextBMFont: return contains(kBMFontMembers, key);
    }
    return false;
}

// Copies by length, so a string holding an escaped NUL character is not cut short.
std::string toString(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Reads one layout document into widgets. Every reader returns false after recording the first fault; a
// member that is absent leaves its optional empty.
class Builder {
public:
    Widget* buildDocument(const Value& doc);
    // Empty means no fault so far; buildNode and widgetFromString both test it that way.
    std::string error;
    // Paths or names that were skipped without failing the build.
    std::vector<std::string> ignored;

private:
    Widget* buildNode(const Value& v, const std::string& path, bool isRoot);
    Widget* create(Kind kind, const Value& v, const std::string& path);
    // Keeps the first message, which is the one nearest the fault, so callers may report again on
    // the way out without hiding it. The constant false lets a reader end with "return fail(...)".
    bool fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = path + ": " + what;
        return false;
    }
    // obj must already be known to be an object; buildDocument and buildNode check that before any
    // lookup. The pointer refers into the parsed document. A member written as null is found here,
    // so it fails its reader's type check instead of counting as absent.
    const Value* member(const Value& obj, const char* key) const {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }
    static std::string at(const std::string& path, const char* key) { return path + "." + key; }

    bool readBool(const Value& obj, const char* key, const std::string& path, std::optional<bool>& out);
    bool readString(const Value& obj, const char* key, const std::string& path, std::optional<std::string>& out);
    // lo and hi are inclusive, here and in the other ranged readers.
    bool readInt(const Value& obj, const char* key, const std::string& path, int64_t lo, int64_t hi,
                 std::optional<int>& out);
    bool readNumber(const Value& obj, const char* key, const std::string& path, double lo, double hi,
                    std::optional<float>& out);
    bool readPair(const Value& obj, const char* key, const std::string& path, double lo, double hi,
                  std::optional<Vec2>& out);
    bool readColor(const Value& obj, const char* key, const std::string& path, bool alphaAllowed,
                   std::optional<Color4B>& out);

    // Counts nodes over the whole document, not per level, so it limits the depth of buildNode's
    // recursion too.
    int m_nodes = 0;
};

// True means "carry on", not "found": the caller tells an absent member from a present one by
// whether out holds a value. Numbers such as 0 and 1 are not taken as booleans.
bool Builder::readBool(const Value& obj, const char* key, const std::string& path, std::optional<bool>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    if (!v->IsBool()) return fail(at(path, key), "expected true or false");
    out = v->GetBool();
    return true;
}

// An empty string counts as present, so it fills out and the matching setter still runs.
bool Builder::readString(const Value& obj, const char* key, const std::string& path, std::optional<std::string>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    if (!v->IsString()) return fail(at(path, key), "expected a string");
    out = toString(*v);
    return true;
}

bool Builder::readInt(const Value& obj, const char* key, const std::string& path, int64_t lo, int64_t hi,
                      std::optional<int>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    // The type test must come first, since GetInt64 is valid only after it. A number written as
    // 3.0 is parsed as a double and is refused here. Callers pass limits within 32 bits, which is
    // what makes the cast to int below lossless.
    if (!v->IsInt64() || v->GetInt64() < lo || v->GetInt64() > hi)
        return fail(at(path, key), format("expected an integer from %lld to %lld", (long long)lo, (long long)hi));
    out = int(v->GetInt64());
    return true;
}

bool Builder::readNumber(const Value& obj, const char* key, const std::string& path, double lo, double hi,
                         std::optional<float>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    // Whole numbers are accepted too. The finite test is needed because a NaN would pass both
    // range comparisons, each being false for it. The range is checked on the double, before it is
    // narrowed to float.
    if (!v->IsNumber() || !std::isfinite(v->GetDouble()) || v->GetDouble() < lo || v->GetDouble() > hi)
        return fail(at(path, key), format("expected a number from %g to %g", lo, hi));
    out = float(v->GetDouble());
    return true;
}

bool Builder::readPair(const Value& obj, const char* key, const std::string& path, double lo, double hi,
                       std::optional<Vec2>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    auto ok = [&](const Value& n) { return n.IsNumber() && std::isfinite(n.GetDouble()) && n.GetDouble() >= lo && n.GetDouble() <= hi; };
    // The size is tested before the elements are touched, so [200] is reported as a fault and
    // never indexed past its end. One range serves both numbers.
    if (!v->IsArray() || v->Size() != 2 || !ok((*v)[0]) || !ok((*v)[1]))
        return fail(at(path, key), format("expected [a, b] with numbers from %g to %g", lo, hi));
    out = Vec2(float((*v)[0].GetDouble()), float((*v)[1].GetDouble()));
    return true;
}

bool Builder::readColor(const Value& obj, const char* key, const std::string& path, bool alphaAllowed,
                        std::optional<Color4B>& out) {
    const Value* v = member(obj, key);
    if (!v) return true;
    auto channel = [](const Value& n) { return n.IsInt64() && n.GetInt64() >= 0 && n.GetInt64() <= 255; };
    // Where alpha is not allowed, a fourth number is a fault; it is not silently dropped.
    bool shape = v->IsArray() && (v->Size() == 3 || (alphaAllowed && v->Size() == 4));
    if (shape)
        for (rapidjson::SizeType i = 0; i < v->Size(); ++i) shape = shape && channel((*v)[i]);
    if (!shape)
        return fail(at(path, key), alphaAllowed ? "expected [r, g, b] or [r, g, b, a] with integers from 0 to 255"
                                                : "expected [r, g, b] with integers from 0 to 255");
    // The cast cannot wrap, because each channel was checked to be from 0 to 255 above.
    auto c = [&](rapidjson::SizeType i) { return uint8_t((*v)[i].GetInt64()); };
    // Three numbers mean opaque: [255, 128, 0] becomes (255, 128, 0, 255). c(3) is evaluated only
    // when a fourth element exists.
    out = Color4B(c(0), c(1), c(2), v->Size() == 4 ? c(3) : 255);
    return true;
}

Widget* Builder::buildDocument(const Value& doc) {
    if (!doc.IsObject()) {
        fail("document", "expected an object");
        return nullptr;
    }
    // Collected before the header is checked, but logged only if the whole build succeeds.
    for (auto& m : doc.GetObject()) {
        std::string key = toString(m.name);
        if (key != "format" && key != "version" && key != "root") ignored.push_back(key);
    }
    const Value* fmt = member(doc, "format");
    if (!fmt || !fmt->IsString() || toString(*fmt) != kFormat) {
        fail("format", std::string("expected \"") + kFormat + "\"");
        return nullptr;
    }
    const Value* version = member(doc, "version");
    if (!version || !version->IsInt64() || version->GetInt64() != kVersion) {
        // The message spells the number out, so it has to change together with kVersion.
        fail("version", "expected 1");
        return nullptr;
    }
    const Value* root = member(doc, "root");
    if (!root) {
        fail("root", "missing");
        return nullptr;
    }
    // The path grows from "root" as the recursion descends, giving messages such as
    // "root.children[2].scale: expected ...".
    return buildNode(*root, "root", true);
}

// Makes the bare widget with the members of its kind; buildNode applies the common ones
// afterwards. Each case reads and checks its members before creating anything. Null comes back
// either with error set, after a bad member, or without it, when the widget class itself returned
// null; buildNode tells the two apart.
Widget* Builder::create(Kind kind, const Value& v, const std::string& path) {
    std::optional<bool> atlas;
    if (!readBool(v, "atlas", path, atlas)) return nullptr;
    // One switch for all pictures of the widget: a button cannot take one state from an atlas and
    // another from a loose file.
    TextureResType res = atlas.value_or(false) ? TextureResType::PLIST : TextureResType::LOCAL;
    switch (kind) {
    case Kind::Plain: return Widget::create();
    case Kind::Panel: {
        std::optional<Color4B> color;
        std::optional<int> opacity;
        std::optional<std::string> image;
        std::optional<bool> clipping;
        if (!readColor(v, "backgroundColor", path, false, color) ||
            !readInt(v, "backgroundOpacity", path, 0, 255, opacity) ||
            !readString(v, "backgroundImage", path, image) || !readBool(v, "clipping", path, clipping))
            return nullptr;
        Layout* panel = Layout::create();
        if (!panel) return nullptr;
        // The colour's presence is what turns the background on. With "backgroundOpacity" alone
        // the type stays NONE, and Layout::draw paints no colour.
        if (color) {
            panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            panel->setBackGroundColor(Color3B(color->r, color->g, color->b));
        }
        if (opacity) panel->setBackGroundColorOpacity(uint8_t(*opacity));
        if (image) panel->setBackGroundImage(*image, res);
        if (clipping) panel->setClippingEnabled(*clipping);
        return panel;
    }
    case Kind::Button: {
        std::optional<std::string> normal, pressed, disabled;
        if (!readString(v, "normal", path, normal) || !readString(v, "pressed", path, pressed) ||
            !readString(v, "disabled", path, disabled))
            return nullptr;
        Button* button = Button::create();
        if (!button) return nullptr;
        button->loadTextures(normal.value_or(""), pressed.value_or(""), disabled.value_or(""), res);
        return button;
    }
    case Kind::CheckBox: {
        std::optional<std::string> bg, bgSelected, cross, bgDisabled, crossDisabled;
        std::optional<bool> selected;
        if (!readString(v, "background", path, bg) || !readString(v, "backgroundSelected", path, bgSelected) ||
            !readString(v, "cross", path, cross) || !readString(v, "backgroundDisabled", path, bgDisabled) ||
            !readString(v, "crossDisabled", path, crossDisabled) || !readBool(v, "selected", path, selected))
            return nullptr;
        CheckBox* box = CheckBox::create();
        if (!box) return nullptr;
        box->loadTextures(bg.value_or(""), bgSelected.value_or(""), cross.value_or(""), bgDisabled.value_or(""),
                          crossDisabled.value_or(""), res);
        // Set in either case, so a check box without "selected" starts unselected.
        box->setSelected(selected.value_or(false));
        return box;
    }
    case Kind::ImageView: {
        std::optional<std::string> image;
        if (!readString(v, "image", path, image)) return nullptr;
        ImageView* view = ImageView::create();
        if (!view) return nullptr;
        if (image) view->loadTexture(*image, res);
        return view;
    }
    case Kind::Text: {
        std::optional<std::string> text, font, align;
        std::optional<float> size;
        std::optional<Color4B> color, outline;
        std::optional<Vec2> area;
        std::optional<int> outlineWidth;
        if (!readString(v, "text", path, text) || !readString(v, "font", path, font) ||
            !readNumber(v, "fontSize", path, 1, 512, size) || !readColor(v, "textColor", path, true, color) ||
            !readString(v, "align", path, align) || !readPair(v, "areaSize", path, 0, kMaxCoordinate, area) ||
            !readColor(v, "outlineColor", path, true, outline) || !readInt(v, "outlineWidth", path, 0, 64, outlineWidth))
            return nullptr;
        // Settled before the label is created, so a misspelt alignment fails without leaving a
        // widget behind. The comparison is exact: "Center" is a fault.
        TextHAlignment alignment = TextHAlignment::LEFT;
        if (align) {
            if (*align == "center") alignment = TextHAlignment::CENTER;
            else if (*align == "right") alignment = TextHAlignment::RIGHT;
            else if (*align != "left") {
                fail(at(path, "align"), "expected \"left\", \"center\" or \"right\"");
                return nullptr;
            }
        }
        // Style first, text and font last, so the label is laid out once with everything in place.
        Text* t = Text::create();
        if (!t) return nullptr;
        if (color) t->setTextColor(*color);
        // Either member alone turns the outline on and the other takes its default: a width of 3
        // without a colour gives a black outline of 3, and a colour without a width gives an
        // outline of 1.
        if (outline || outlineWidth) t->enableOutline(outline.value_or(Color4B(0, 0, 0, 255)), outlineWidth.value_or(1));
        if (area) t->setTextAreaSize(Size(area->x, area->y));
        t->setTextHorizontalAlignment(alignment);
        t->setString(text.value_or(""));
        t->setFontSize(size.value_or(24));
        t->setFontName(font.value_or(""));
        return t;
    }
    case Kind::TextBMFont: {
        std::optional<std::string> text, fnt;
        if (!readString(v, "text", path, text) || !readString(v, "fnt", path, fnt)) return nullptr;
        return TextBMFont::create(text.value_or(""), fnt.value_or(""));
    }
    }
    return nullptr;
}

// Builds one node and everything below it, or returns null with error set. The steps are ordered:
// find the kind, note unknown members, read and check the common members, create the widget, apply
// the values, then recurse. A fault in a node's own members is therefore found before its widget
// exists.
Widget* Builder::buildNode(const Value& v, const std::string& path, bool isRoot) {
    if (!v.IsObject()) {
        fail(path, "expected an object");
        return nullptr;
    }
    // Counted before the test, so exactly kMaxNodes nodes pass and the next one fails the
    // document.
    if (++m_nodes > LayoutReader::kMaxNodes) {
        fail(path, format("more than %d nodes", LayoutReader::kMaxNodes));
        return nullptr;
    }
    std::optional<std::string> type;
    if (!readString(v, "type", path, type)) return nullptr;
    // A node without "type" becomes a plain widget with no report. An unrecognised type also
    // becomes one, but is reported, and its type-specific members are then reported as well,
    // because Plain knows only the common ones.
    Kind kind = Kind::Plain;
    if (type) {
        bool found = false;
        for (const TypeName& t : kTypes)
            if (t.name == *type) {
                kind = t.kind;
                found = true;
            }
        if (!found) ignored.push_back(path + " (type \"" + *type + "\", built as a plain widget)");
    }
    // Must follow the type lookup, since the same key can be known for one kind and unknown for
    // another.
    for (auto& m : v.GetObject()) {
        std::string key = toString(m.name);
        if (!isKnownMember(kind, key)) ignored.push_back(path + "." + key);
    }

    std::optional<std::string> name;
    std::optional<int> tag, opacity, z;
    std::optional<Vec2> position, anchor, size, scale;
    std::optional<float> rotation, uniformScale;
    std::optional<bool> ignoreSize, visible, touchEnabled, bright, focused, cascade;
    std::optional<Color4B> color;
    const int32_t kIntMin = INT32_MIN, kIntMax = INT32_MAX;
    // The chain stops at the first failing reader. The limits on opacity keep its later cast to
    // uint8_t lossless, and size may be zero but not negative.
    if (!readString(v, "name", path, name) || !readInt(v, "tag", path, kIntMin, kIntMax, tag) ||
        !readPair(v, "position", path, -kMaxCoordinate, kMaxCoordinate, position) ||
        !readPair(v, "anchor", path, -kMaxScale, kMaxScale, anchor) ||
        !readPair(v, "size", path, 0, kMaxCoordinate, size) || !readBool(v, "ignoreSize", path, ignoreSize) ||
        !readNumber(v, "rotation", path, -kMaxCoordinate, kMaxCoordinate, rotation) ||
        !readBool(v, "visible", path, visible) || !readInt(v, "opacity", path, 0, 255, opacity) ||
        !readColor(v, "color", path, false, color) || !readInt(v, "z", path, kIntMin, kIntMax, z) ||
        !readBool(v, "touchEnabled", path, touchEnabled) || !readBool(v, "bright", path, bright) ||
        !readBool(v, "focused", path, focused) || !readBool(v, "cascadeOpacity", path, cascade))
        return nullptr;
    // Accepts two shapes and fills at most one of the two optionals: 0.5 goes to uniformScale, [2,
    // 1] to scale.
    if (const Value* s = member(v, "scale")) {
        bool ok = s->IsNumber()  ? readNumber(v, "scale", path, -kMaxScale, kMaxScale, uniformScale)
                  : s->IsArray() ? readPair(v, "scale", path, -kMaxScale, kMaxScale, scale)
                                 : fail(at(path, "scale"), "expected a number or [sx, sy]");
        if (!ok) return nullptr;
    }
    const Value* children = member(v, "children");
    // Only the container is checked here, while no widget exists yet; the elements are checked one
    // by one in the recursion.
    if (children && !children->IsArray()) {
        fail(at(path, "children"), "expected an array");
        return nullptr;
    }

    Widget* w = create(kind, v, path);
    if (!w) {
        // create() has already named a bad member; this covers the case where the widget class
        // returned null without a message.
        if (error.empty()) fail(path, "could not be created");
        return nullptr;
    }
    if (name) w->setName(*name);
    if (tag) w->setTag(*tag);
    // Defaults for the root: anchored at its corner and as large as the window. They are set first
    // so that the document's own anchor, applied below, wins over them.
    if (isRoot) {
        w->setAnchorPoint(Vec2());
        w->setContentSize(Director::getInstance()->getWinSize());
    }
    if (anchor) w->setAnchorPoint(*anchor);
    // Has to precede the size decision below, which reads this flag back from the widget.
    if (ignoreSize) w->ignoreContentAdaptWithSize(*ignoreSize);
    // A picture widget keeps its picture's size unless told otherwise; the given size stands in when the
    // picture is missing, so the touch area survives a lost asset.
    bool sizedByContent = kind == Kind::Text || kind == Kind::TextBMFont;
    // With the flag on, an image view showing a 64 x 64 picture keeps 64 x 64 even if the node
    // says [100, 100]. With "ignoreSize" false it becomes 100 x 100, and it also does so when the
    // content size is still zero.
    bool pictureSized = (kind == Kind::Button || kind == Kind::CheckBox || kind == Kind::ImageView) &&
                        w->isIgnoreContentAdaptWithSize() && w->getContentSize() != Size();
    // Text kinds take no size from here, whatever the flag says; a Text node's box comes from
    // "areaSize". The unused value is not reported, as "size" is a known member.
    if (size && !sizedByContent && !pictureSized) w->setContentSize(Size(size->x, size->y));
    if (position) w->setPosition(*position);
    if (uniformScale) w->setScale(*uniformScale);
    if (scale) w->setScale(scale->x, scale->y);
    if (rotation) w->setRotation(*rotation);
    if (visible) w->setVisible(*visible);
    if (opacity) w->setOpacity(uint8_t(*opacity));
    if (color) w->setColor(Color3B(color->r, color->g, color->b));
    if (cascade) w->setCascadeOpacityEnabled(*cascade);
    if (bright) w->setBright(*bright);
    if (focused) w->setFocused(*focused);
    if (touchEnabled) w->setTouchEnabled(*touchEnabled);
    // Placed after the document's own value so that "touchEnabled": true on the root has no
    // effect.
    if (isRoot) w->setTouchEnabled(false);  // it lies above the game's pieces
    if (z) w->setLocalZOrder(*z);

    if (children) {
        // Children are added in array order, and the index in the path counts from 0.
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            Widget* child = buildNode((*children)[i], path + ".children[" + std::to_string(i) + "]", false);
            // A fault in any descendant gives up the whole tree, not just that branch; every level
            // returns null in turn.
            if (!child) return nullptr;
            w->addChild(child);
        }
    }
    return w;
}

// Keeps the log line short: ten items print the first eight, then " and 2 more".
std::string joinIgnored(const std::vector<std::string>& items) {
    constexpr size_t kShown = 8;
    std::string out;
    for (size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? ", " : "") + items[i];
    if (items.size() > kShown) out += format(" and %zu more", items.size() - kShown);
    return out;
}

}  // namespace

// Logs the name as the caller gave it, not the resolved path. Null covers every failure, so a
// caller must test the result before using it.
Widget* LayoutReader::widgetFromFile(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("layout \"%s\": file not found; not loaded", file.c_str());
        return nullptr;
    }
    std::string text;
    int err = 0;
    // The limit is handed to the read itself. EFBIG gets its own wording because it stands for the
    // limit here; other codes use the system's text.
    if (!FileUtils::readWholeFile(path, text, &err, kMaxFileBytes)) {
        log("layout \"%s\": %s; not loaded", file.c_str(),
            err == EFBIG ? "file larger than 16 MiB" : std::strerror(err));
        return nullptr;
    }
    return widgetFromString(text, file);
}

// Also a direct entry for text that did not come from a file, which is why the size is tested
// again. sourceName appears only in log messages.
Widget* LayoutReader::widgetFromString(const std::string& json, const std::string& sourceName) {
    if (json.size() > kMaxFileBytes) {
        log("layout \"%s\": larger than 16 MiB; not loaded", sourceName.c_str());
        return nullptr;
    }
    rapidjson::Document doc;
    std::string why;
    // Besides plain JSON, documents may contain comments and trailing commas.
    if (!parseJson<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(json, doc, &why)) {
        log("layout \"%s\": not valid JSON (%s); not loaded", sourceName.c_str(), why.c_str());
        return nullptr;
    }
    Builder builder;
    Widget* root = nullptr;
    try {
        root = builder.buildDocument(doc);
    } catch (const JsonError& e) {
        // Only reachable through a missed type check; the tree built so far goes with the release pool.
        builder.error = e.what();
        root = nullptr;
    }
    // A root is handed out only when no error was recorded, so callers get a complete tree or
    // null.
    if (!root || !builder.error.empty()) {
        log("layout \"%s\": %s; not loaded", sourceName.c_str(), builder.error.c_str());
        return nullptr;
    }
    // Ignored members do not fail the load; they show up in this single line.
    if (!builder.ignored.empty())
        log("layout \"%s\": ignored %s", sourceName.c_str(), joinIgnored(builder.ignored).c_str());
    return root;
}

}  // namespace ferry::ui
