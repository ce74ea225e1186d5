#pragma once

#include "window.hpp"

#include <string>

namespace veloxa::app {

inline const std::string messageCaption = "VELOXA";

inline const std::string portTakenMessage = "VELOXA 已经在运行，或端口 47821 被其他程序占用。\n"
                                            "请先关闭已打开的窗口再试。";

// The window kit's backend names its own browser engine, in the place of the Windows runtime.
inline const std::string noWindowMessage{window::engineMissingMessage};

} // namespace veloxa::app
