#pragma once

#include "data_folder_probe.hpp"
#include "window.hpp"

#include <filesystem>
#include <string>

namespace veloxa::app {

inline const std::string messageCaption = "VELOXA";

inline const std::string portTakenMessage = "VELOXA 已经在运行，或端口 47821 被其他程序占用。\n"
                                            "请先关闭已打开的窗口再试。";

// The window kit's backend names its own browser engine, in the place of the Windows runtime.
inline const std::string noWindowMessage{window::engineMissingMessage};

// The browser data folder cannot hold the profile: which folder, and why, before any browser
// starts (the browser's own failure would name neither, or say it in English).
inline std::string dataFolderMessage(platform::FolderProblem problem,
                                     const std::filesystem::path& folder) {
    const std::u8string name = folder.u8string();
    const std::string shown(name.begin(), name.end());
    switch (problem) {
    case platform::FolderProblem::readOnly:
        return "无法写入游戏数据文件夹：\n" + shown +
               "\n该文件夹是只读的，或没有写入权限，设置和成绩都无法保存。\n"
               "请确认该文件夹及其所在的磁盘可以写入后重试。";
    case platform::FolderProblem::full:
        return "游戏数据文件夹所在的磁盘空间不足：\n" + shown + "\n需要至少 " +
               std::to_string(platform::profileSpace >> 20) +
               " MB 可用空间来保存设置和成绩。\n请清理磁盘空间后重试。";
    case platform::FolderProblem::unusable:
        break;
    }
    return "无法使用游戏数据文件夹：\n" + shown +
           "\n无法在该位置创建文件夹或写入文件。\n请确认该路径可用后重试。";
}

} // namespace veloxa::app
