// UTF-8 decoding for text that is drawn glyph by glyph. Labels take their strings from language files and
// server answers, so broken sequences must come out as something drawable rather than stop the decode.
#pragma once

#include <string>
#include <string_view>

namespace ferry {

// Code points of `utf8`. Every malformed, overlong, truncated or surrogate sequence becomes one U+FFFD and
// decoding resumes at the next byte that can start a sequence.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view codePoints);  // code points that cannot be encoded become U+FFFD

}  // namespace ferry
