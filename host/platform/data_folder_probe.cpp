#include "data_folder_probe.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace veloxa::platform {

namespace {

const char* const probeName = ".veloxa-write-probe";
constexpr std::size_t probeBytes = 4096;

FolderProblem fromError(int error) {
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return FolderProblem::readOnly;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FolderProblem::full;
    default:
        return FolderProblem::unusable;
    }
}

// errno of the write when it fails, 0 when the file was written whole.
int writeProbe(const std::filesystem::path& file) {
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) {
        const std::string bytes(probeBytes, 'v');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
    }
    const bool written = static_cast<bool>(out);
    out.close();
    if (written && !out.fail())
        return 0;
    return errno != 0 ? errno : EIO;
}

} // namespace

std::optional<FolderProblem> probeDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return fromError(ec.default_error_condition().value());
    if (!std::filesystem::is_directory(folder, ec))
        return FolderProblem::unusable;
    const std::filesystem::path probe = folder / probeName;
    const int error = writeProbe(probe);
    std::filesystem::remove(probe, ec);
    if (error != 0)
        return fromError(error);
    const std::filesystem::space_info room = std::filesystem::space(folder, ec);
    if (!ec && room.available < profileSpace)
        return FolderProblem::full;
    return std::nullopt;
}

} // namespace veloxa::platform
