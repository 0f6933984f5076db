/*
 * Reads a property list into a flat string map in one pass over the dict's children, pairing each
 * key with the element after it. load() resolves the name, reads the bytes and hands them to
 * parse(); whichever step fails logs under its own tag and the map stays empty. valueForKey() goes
 * through load() for each lookup, so a caller that needs several values should keep the map.
 */
#include "engine/platform/Dictionary.h"

#include <cerrno>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace ferry {
namespace {

// All text and CDATA children joined, so that a comment inside a value does not cut it short.
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    // Only direct children count: "12<!-- x -->3" gives "123", while text inside a nested element
    // is passed over.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    // A blank string has to leave here, since substr() throws when it starts at npos. For "\n 10 "
    // the first kept index is 2 and the last 3, so 3 - 2 + 1 = 2 characters remain.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

bool Dictionary::parse(const std::string& text, std::map<std::string, std::string>& out, std::string* error) {
    out.clear();
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a value made only of spaces, such as a separator text.
    pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        if (error) *error = format("%s at offset %lld", result.description(), static_cast<long long>(result.offset));
        return false;
    }
    pugi::xml_node dict = doc.document_element();
    if (dict && std::strcmp(dict.name(), "plist") == 0) dict = dict.child("dict");
    if (!dict || std::strcmp(dict.name(), "dict") != 0) {
        if (error) *error = "no <plist><dict> at the root";
        return false;
    }

    std::string key;
    // Kept apart from `key` because an empty <key/> is still a key. Of two keys in a row, the
    // second replaces the first.
    bool haveKey = false;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const char* name = node.name();
        if (std::strcmp(name, "key") == 0) {
            key = textOf(node);
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;
        // Cleared before the element's type is looked at, so a nested <dict> uses up its key and
        // the next value cannot be stored under it.
        haveKey = false;
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
            out[key] = textOf(node);
        } else if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
            out[key] = trimmed(textOf(node));
        } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out[key] = name;
        }
        // Nested <dict>, <array> and unknown elements have no flat text; the key is dropped.
    }
    return true;
}

std::map<std::string, std::string> Dictionary::load(const std::string& path) {
    std::map<std::string, std::string> values;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logOnce("dictionary-missing:" + path, "dictionary %s not found", path.c_str());
        return values;
    }
    std::string text;
    int err = 0;
    if (!FileUtils::readWholeFile(full, text, &err)) {
        logOnce("dictionary-unreadable:" + full, "cannot read dictionary %s: %s", full.c_str(), std::strerror(err));
        return values;
    }
    std::string why;
    if (!parse(text, values, &why)) {
        logOnce("dictionary-corrupt:" + full, "dictionary %s is corrupt (%s); using no entries", full.c_str(),
                why.c_str());
    }
    return values;
}

std::string Dictionary::valueForKey(const std::string& path, const std::string& key) {
    std::map<std::string, std::string> values = load(path);
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace ferry
