/*
 * The program's one plug-in lives in a function-local static; replacing it reads the old listener
 * first, since the old plug-in dies in the assignment, and passes it on.
 */
#include "engine/platform/SocialPlugin.h"

namespace ferry {
namespace {
std::unique_ptr<SocialPlugin>& installed() {
    static std::unique_ptr<SocialPlugin> plugin;
    return plugin;
}
}  // namespace

SocialPlugin* socialPlugin() { return installed().get(); }

void setSocialPlugin(std::unique_ptr<SocialPlugin> plugin) {
    SocialListener* listener = installed() ? installed()->getListener() : nullptr;
    installed() = std::move(plugin);
    if (installed() && listener && !installed()->getListener()) installed()->setListener(listener);
}

}  // namespace ferry
