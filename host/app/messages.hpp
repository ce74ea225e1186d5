#pragma once

#include <string>

namespace veloxa::app {

inline const std::string messageCaption = "VELOXA";

inline const std::string portTakenMessage = "VELOXA 已经在运行，或端口 47821 被其他程序占用。\n"
                                            "请先关闭已打开的窗口再试。";

// Names the browser engine this backend runs on (WebKitGTK), in the place of the Windows runtime.
inline const std::string noWindowMessage =
    "未能启动 WebKitGTK 内核。\n"
    "请确认系统已安装 WebKitGTK 4.1 运行库（libwebkit2gtk-4.1，常见桌面发行版一般自带），\n"
    "可用系统的软件包管理器安装后重试。";

} // namespace veloxa::app
