#pragma once

#include <string>

namespace veloxa::platform {

// Hands the address to the system's default handler for it (Linux: xdg-open found on PATH, as
// one argument, without a shell; Windows: rundll32 url.dll,FileProtocolHandler), without
// waiting. Errors are ignored.
void openInSystemBrowser(const std::string& address);

} // namespace veloxa::platform
