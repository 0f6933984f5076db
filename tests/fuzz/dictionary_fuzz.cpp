// Dictionary (property-list) files, as a damaged asset could hold them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/Dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string why;
    if (!ferry::Dictionary::parse(text, values, &why) && !values.empty()) std::abort();  // failure keeps nothing
    return 0;
}
