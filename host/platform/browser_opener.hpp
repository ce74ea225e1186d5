#pragma once

#include <string>

namespace veloxa::platform {

// Hands the address to the desktop's default handler (xdg-open found on PATH) as one argument,
// without a shell and without waiting. Errors are ignored.
void openInSystemBrowser(const std::string& address);

} // namespace veloxa::platform
