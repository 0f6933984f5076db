// Dictionary: flat key-value property-list files (the language files, "configString.xml").
//
// The format is XML:
//
//     <?xml version="1.0" encoding="UTF-8"?>
//     <plist version="1.0">
//       <dict>
//         <key>Dapan1</key>   <string>Carry the sheep over first.</string>
//         <key>price</key>    <integer>10</integer>
//         <key>scale</key>    <real>0.75</real>
//         <key>enabled</key>  <true/>
//       </dict>
//     </plist>
//
// - The root is <plist> holding one <dict>; a bare <dict> root is accepted too. A DOCTYPE line is ignored.
// - Inside the dict, each <key> is followed by its value element. The value's text is returned as written:
//   <string>, <integer>, <real>, <date> and <data> give their text (entities and CDATA decoded, whitespace
//   kept; <integer> and <real> trimmed), <true/> and <false/> give "true" and "false".
// - A key whose value is a nested <dict> or <array>, or that has no value element, is left out; a value with
//   no key before it is ignored; when a key repeats, the last value wins.
// - Comments may appear anywhere. Anything that is not well-formed XML makes the whole file unreadable.
#pragma once

#include <map>
#include <string>

namespace ferry {

class Dictionary {
public:
    // Reads the file named `path` (resolved through FileUtils). A missing or corrupt file gives an empty map and
    // one log line for that file.
    static std::map<std::string, std::string> load(const std::string& path);
    // The value for `key`, or "" when the file or the key is missing. Reads the file on every call.
    static std::string valueForKey(const std::string& path, const std::string& key);
    // Parses a document already in memory. On failure returns false, leaves `out` empty and, when asked, says why.
    static bool parse(const std::string& text, std::map<std::string, std::string>& out, std::string* error = nullptr);
};

}  // namespace ferry
