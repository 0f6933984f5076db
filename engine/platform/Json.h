// Json: the one way into rapidjson for the engine and the game.
//
// rapidjson checks its preconditions (GetInt on a string, a member lookup on an array, ...) with
// RAPIDJSON_ASSERT, which defaults to assert() and so ends the process on input we do not control. Here a
// failed check throws JsonError instead; parseJson() catches it, and code that reads a document checks each
// value's type before reading it, so the throw is a last line of defence rather than control flow. Every file
// that uses rapidjson includes this header before any rapidjson header, so all of them agree on the macro.
#pragma once

#if defined(RAPIDJSON_RAPIDJSON_H_) && !defined(FERRY_JSON_ASSERT_INSTALLED)
#error "include engine/platform/Json.h before any rapidjson header"
#endif

#include <stdexcept>
#include <string>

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

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace ferry {

// Iterative, so that deep nesting cannot exhaust the stack; full precision, so numbers read back exactly.
constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag;

// Parses `text` into `doc`. On failure returns false and, when asked, says why and where.
template <unsigned Flags = kJsonParseFlags>
bool parseJson(const std::string& text, rapidjson::Document& doc, std::string* error = nullptr) {
    try {
        doc.Parse<Flags>(text.data(), text.size());
    } catch (const JsonError& e) {
        if (error) *error = e.what();
        doc.SetNull();
        return false;
    }
    if (doc.HasParseError()) {
        if (error) {
            *error = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                     std::to_string(doc.GetErrorOffset());
        }
        return false;
    }
    return true;
}

}  // namespace ferry
