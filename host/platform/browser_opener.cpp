#include "browser_opener.hpp"

#include <glib.h>

namespace veloxa::platform {

void openInSystemBrowser(const std::string& address) {
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(address.c_str()), nullptr};
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself, so no zombie is left.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL);
    g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, nullptr, nullptr);
}

} // namespace veloxa::platform
