#pragma once

#include <optional>
#include <string>

namespace veloxa::platform {

// The value of an environment variable; nullopt when unset or empty, which the host treats alike.
std::optional<std::string> environmentValue(const char* name);

// Sets (and replaces) a variable of this process's environment.
void setEnvironmentValue(const char* name, const std::string& value);

} // namespace veloxa::platform
