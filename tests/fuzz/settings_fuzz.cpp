// Settings file contents, as a damaged or hand-edited disk could hold them. Beyond not crashing, whatever the
// store accepts must write out as a file that reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/UserDefault.h"

using ferry::UserDefault;

namespace {

bool sameValues(const UserDefault::Values& a, const UserDefault::Values& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        // NaN never equals itself; compare the written text instead, below.
        if (const double* d = std::get_if<double>(&ia->second); d && *d != *d) continue;
        if (ia->second != ib->second) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    UserDefault::Values values;
    if (!UserDefault::parseSettings(text, values)) return 0;
    std::string written = UserDefault::serializeSettings(values);
    UserDefault::Values reread;
    if (!UserDefault::parseSettings(written, reread) || !sameValues(values, reread) ||
        UserDefault::serializeSettings(reread) != written) {
        std::abort();
    }
    return 0;
}
