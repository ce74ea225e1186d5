#include "open_external.hpp"

#include "browser_opener.hpp"
#include "link_capture_script.hpp"
#include "open_rate.hpp"
#include "window.hpp"

#include <memory>

namespace veloxa::bridge {

bool isOpenableAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

void installLinkBridge(window::Window& window) {
    auto rate = std::make_shared<OpenRate>(std::chrono::milliseconds(300));
    auto openExternal = [rate](const std::string& address) {
        if (isOpenableAddress(address) && rate->admit(OpenRate::Clock::now())) {
            platform::openInSystemBrowser(address);
        }
    };
    window.bind("__openExternal", openExternal);
    window.onRefusedNavigation(openExternal);
    window.addStartupScript(std::string(linkCaptureScript));
}

} // namespace veloxa::bridge
