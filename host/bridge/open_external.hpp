#pragma once

#include <string>
#include <string_view>

namespace veloxa::window {
class Window;
}

namespace veloxa::bridge {

// Only plain web addresses leave the game; the prefixes are compared exactly, in lower case.
bool isOpenableAddress(std::string_view address);

// The bound function __openExternal: an openable address goes to the system browser.
void openExternal(const std::string& address);

// Binds __openExternal and adds the link-capture script; done before the first navigation.
void installLinkBridge(window::Window& window);

} // namespace veloxa::bridge
