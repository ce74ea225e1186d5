#pragma once

#include <string>
#include <string_view>

namespace veloxa::window {
class Window;
}

namespace veloxa::bridge {

// Only plain web addresses leave the game; the prefixes are compared exactly, in lower case.
bool isOpenableAddress(std::string_view address);

// Binds __openExternal and adds the link-capture script; done before the first navigation.
// The bound function and every refused navigation of the window share one opener: an openable
// address goes to the system browser, at most one every 300 ms.
void installLinkBridge(window::Window& window);

} // namespace veloxa::bridge
