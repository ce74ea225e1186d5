// Whether the browser data folder can hold the browser's profile, found before the browser
// starts. A browser that cannot write its profile fails late and in its own words: on a
// read-only folder it never brings up its window, on a full one it shows its own dialog.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace veloxa::platform {

enum class FolderProblem {
    readOnly, // the folder, or the disk it is on, takes no writes (or we may not write there)
    full,     // the disk it is on has less room than a profile needs
    unusable, // no folder can be made there (a file is in the way, a name is invalid, …)
};

// The least room a profile is started with: a fresh one takes about 3.3 MB by the time the hub
// shows, and the browser's cache of song files (1.4 MB each) grows from there.
constexpr std::uintmax_t profileSpace = 32ull << 20;

// Makes the folder when it is missing (as the browser would), writes a small file in it and
// removes it again, and checks the room left on its disk. Empty when the folder is usable.
std::optional<FolderProblem> probeDataFolder(const std::filesystem::path& folder);

} // namespace veloxa::platform
