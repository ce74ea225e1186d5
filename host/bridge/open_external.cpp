#include "open_external.hpp"

#include "browser_opener.hpp"
#include "link_capture_script.hpp"
#include "window.hpp"

namespace veloxa::bridge {

bool isOpenableAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

void openExternal(const std::string& address) {
    if (isOpenableAddress(address)) {
        platform::openInSystemBrowser(address);
    }
}

void installLinkBridge(window::Window& window) {
    window.bind("__openExternal", openExternal);
    window.addStartupScript(std::string(linkCaptureScript));
}

} // namespace veloxa::bridge
