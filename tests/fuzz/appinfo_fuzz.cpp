// App information answers, as a hostile or broken server could send them, through the game's own handler (no
// host is installed, so the notices go nowhere). Beyond not crashing: the link the notices would carry is
// either the one held before or a string member of the answer within the length limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/HttpRequest.h"
#include "host/Vorlix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ferry::setLogQuiet(true);
        return true;
    }();
    (void)ready;
    ferry::HttpResponse response;
    response.succeeded = true;
    response.status = 200;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    Vorlix* vorlix = Vorlix::getInstance();
    vorlix->setLinkUpdateOrBanApp(Vorlix::kDefaultLink);
    vorlix->onGetRequestInfoMyApp(response);
    std::string link = vorlix->getLinkUpdateOrBanApp();
    if (link.size() > Vorlix::kMaxLinkBytes) __builtin_trap();
    if (link != Vorlix::kDefaultLink && response.body.find("linkApk") == std::string::npos) __builtin_trap();
    return 0;
}
