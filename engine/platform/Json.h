// Json: the one way into rapidjson for the engine and the game.
//
// Every file that uses rapidjson includes this header before any rapidjson header, so that all of them agree on
// the following, and parses through parseJson():
// - rapidjson checks its preconditions (GetInt on a string, a member lookup on an array, ...) with
//   RAPIDJSON_ASSERT, which defaults to assert() and so ends the process on input we do not control. Here a
//   failed check throws JsonError instead. parseJson() catches it, and code that reads a document checks each
//   value's type before reading it, so the throw is a last line of defence rather than control flow.
// - The installed rapidjson's own text-to-double conversion misbehaves on crafted numbers (huge exponents,
//   long runs of digits read out of bounds or overflow). parseJson() therefore has the reader hand numbers over
//   as text and converts them itself, exactly and without locale, into the same value types rapidjson would
//   have made: Int/Uint/Int64/Uint64 for integers that fit, Double for the rest.
// - Parsing is iterative and the depth is capped, so deep nesting can exhaust neither the parser's stack nor
//   that of code that walks the result recursively.
#pragma once

#if defined(RAPIDJSON_RAPIDJSON_H_) && !defined(FERRY_JSON_ASSERT_INSTALLED)
#error "include engine/platform/Json.h before any rapidjson header"
#endif

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>
#include <new>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

namespace ferry {

// Thrown by a failed rapidjson precondition.
class JsonError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace ferry

#define FERRY_JSON_ASSERT_INSTALLED 1
#define RAPIDJSON_ASSERT(x) \
    do { if (!(x)) throw ::ferry::JsonError("rapidjson check failed: " #x); } while (0)
#ifndef RAPIDJSON_HAS_STDSTRING
#define RAPIDJSON_HAS_STDSTRING 1
#endif

// rapidjson's internal stack computes "null + size" before its first allocation, which the undefined-behaviour
// sanitizer reports on every parse (and, built not to recover, aborts on). It is harmless in practice. The
// standard headers rapidjson uses are all included above, so that the attribute reaches rapidjson alone.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace ferry {

constexpr int kJsonMaxDepth = 256;  // far deeper than any answer or file the game reads

namespace json_detail {

// Passes SAX events to a Document, turning the numbers (which arrive as text) into values.
class NumberConverter {
public:
    NumberConverter(rapidjson::Document& doc, int maxDepth) : m_doc(doc), m_maxDepth(maxDepth) {}

    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_doc.Key(s, n, copy); }
    bool StartObject() { return enter() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --m_depth; return m_doc.EndObject(n); }
    bool StartArray() { return enter() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --m_depth; return m_doc.EndArray(n); }

    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        std::string_view text(s, n);
        bool minus = !text.empty() && text[0] == '-';
        std::string_view magnitude = minus ? text.substr(1) : text;
        if (magnitude == "NaN") return m_doc.Double(std::numeric_limits<double>::quiet_NaN());
        if (magnitude == "Inf" || magnitude == "Infinity") {
            double inf = std::numeric_limits<double>::infinity();
            return m_doc.Double(minus ? -inf : inf);
        }
        const char* end = s + n;
        if (text.find_first_of(".eE") == std::string_view::npos) {
            if (minus) {
                int64_t v = 0;
                auto r = std::from_chars(s, end, v);
                if (r.ec == std::errc() && r.ptr == end) {
                    return v >= std::numeric_limits<int>::min() ? m_doc.Int(static_cast<int>(v)) : m_doc.Int64(v);
                }
            } else {
                uint64_t v = 0;
                auto r = std::from_chars(s, end, v);
                if (r.ec == std::errc() && r.ptr == end) {
                    return v <= std::numeric_limits<unsigned>::max() ? m_doc.Uint(static_cast<unsigned>(v))
                                                                     : m_doc.Uint64(v);
                }
            }
            // Beyond 64 bits: a double, as rapidjson would make it.
        }
        std::string copy(text);  // strtod wants a terminated string
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        errno = 0;
        char* parsedEnd = nullptr;
        double d = cLocale ? strtod_l(copy.c_str(), &parsedEnd, cLocale) : std::strtod(copy.c_str(), &parsedEnd);
        if (parsedEnd != copy.c_str() + copy.size() || (errno == ERANGE && std::isinf(d))) {
            tooBig = true;
            return false;
        }
        return m_doc.Double(d);
    }

    bool tooDeep = false;
    bool tooBig = false;

private:
    bool enter() {
        if (++m_depth <= m_maxDepth) return true;
        tooDeep = true;
        return false;
    }

    rapidjson::Document& m_doc;
    int m_maxDepth;
    int m_depth = 0;
};

}  // namespace json_detail

// Parses `text` into `doc`. `Flags` may add rapidjson's kParseNanAndInfFlag, kParseCommentsFlag,
// kParseTrailingCommasFlag or kParseStopWhenDoneFlag. On failure returns false, leaves `doc` null and, when
// asked, says why and where.
template <unsigned Flags = 0>
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string* error = nullptr,
               int maxDepth = kJsonMaxDepth) {
    constexpr unsigned flags = (Flags & ~(rapidjson::kParseInsituFlag | rapidjson::kParseFullPrecisionFlag)) |
                               rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    doc.SetNull();
    json_detail::NumberConverter converter(doc, maxDepth);
    rapidjson::ParseResult result;
    std::string why;
    auto generate = [&](rapidjson::Document&) {
        rapidjson::Reader reader;
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        result = reader.Parse<flags>(stream, converter);
        // The reader takes a NUL byte for the end of the text; whatever follows one is not ignored here.
        if (!result.IsError() && !(flags & rapidjson::kParseStopWhenDoneFlag) && stream.Tell() != text.size()) {
            why = "NUL byte at offset " + std::to_string(stream.Tell());
        }
        return !result.IsError() && why.empty();
    };
    try {
        doc.Populate(generate);
    } catch (const JsonError& e) {
        why = e.what();
    }
    if (why.empty() && result.IsError()) {
        const char* what = converter.tooDeep  ? "nested too deeply"
                           : converter.tooBig ? "number too big"
                                              : rapidjson::GetParseError_En(result.Code());
        why = std::string(what) + " at offset " + std::to_string(result.Offset());
    }
    if (why.empty()) return true;
    doc.SetNull();
    if (error) *error = why;
    return false;
}

}  // namespace ferry
