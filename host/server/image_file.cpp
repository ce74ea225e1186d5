#include "image_file.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>
#endif

namespace veloxa::server {

#ifdef __linux__

namespace {

// One read-only stretch of the executable's file as it is mapped into memory.
struct Mapping {
    std::uintptr_t start;
    std::uintptr_t end;
    std::uint64_t offset;
};

struct Image {
    int fd = -1;
    std::vector<Mapping> mappings;
    std::mutex mutex; // guards checked
    // Spans found in the mappings, by start and size, once compared with the file.
    std::map<std::pair<const char*, std::size_t>, std::optional<ImageSlice>> checked;
};

// The executable opened once, with the read-only mappings of that very file (same device and
// inode: a rebuild that replaced the file on disk leaves nothing to send from).
Image& image() {
    static Image* opened = [] {
        auto* found = new Image;
        found->fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        struct stat file {};
        if (found->fd < 0 || ::fstat(found->fd, &file) != 0)
            return found;
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            std::istringstream fields(line);
            std::string range, perms, device, path;
            std::uint64_t offset = 0, inode = 0;
            fields >> range >> perms >> std::hex >> offset >> device >> std::dec >> inode;
            unsigned major = 0, minor = 0;
            if (std::sscanf(device.c_str(), "%x:%x", &major, &minor) != 2 || perms.size() < 4 ||
                perms[0] != 'r' || perms[1] == 'w' || perms[3] != 'p' || inode != file.st_ino ||
                makedev(major, minor) != file.st_dev)
                continue;
            std::uintptr_t start = 0, end = 0;
            if (std::sscanf(range.c_str(), "%zx-%zx", &start, &end) == 2)
                found->mappings.push_back({start, end, offset});
        }
        return found;
    }();
    return *opened;
}

const Mapping* mappingOf(const Image& img, std::string_view bytes) {
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    for (const Mapping& m : img.mappings)
        if (at >= m.start && at + bytes.size() <= m.end)
            return &m;
    return nullptr;
}

// The bytes' place in the file, when the file holds them unchanged (pages the loader wrote to,
// such as relocated data, differ from the file).
std::optional<ImageSlice> compared(const Image& img, const Mapping& m, std::string_view bytes) {
    const auto at = reinterpret_cast<std::uintptr_t>(bytes.data());
    const ImageSlice slice{m.offset + (at - m.start), bytes.size()};
    std::string file(bytes.size(), '\0');
    if (::pread(img.fd, file.data(), file.size(), static_cast<off_t>(slice.offset)) !=
            static_cast<ssize_t>(file.size()) ||
        file != bytes)
        return std::nullopt;
    return slice;
}

// sendfile has no MSG_NOSIGNAL: a send to a peer that has gone raises SIGPIPE, which by default
// ends the process. The sending thread keeps it blocked, and one raised is taken back at once.
void holdBrokenPipes() {
    thread_local bool held = false;
    if (held)
        return;
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    held = true;
}

void dropBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
}

} // namespace

std::optional<ImageSlice> inImageFile(std::string_view bytes) {
    Image& img = image();
    const Mapping* mapping = bytes.empty() ? nullptr : mappingOf(img, bytes);
    if (!mapping)
        return std::nullopt;
    std::lock_guard lock(img.mutex);
    auto [entry, fresh] = img.checked.try_emplace({bytes.data(), bytes.size()});
    if (fresh)
        entry->second = compared(img, *mapping, bytes);
    return entry->second;
}

std::size_t sendFromImage(boost::asio::ip::tcp::socket& socket, ImageSlice slice, std::size_t limit,
                          boost::system::error_code& ec) {
    if (!socket.is_open()) { // closed by the stall watch: its number may be another's by now
        ec = boost::asio::error::bad_descriptor;
        return 0;
    }
    holdBrokenPipes();
    off_t offset = static_cast<off_t>(slice.offset);
    for (;;) {
        ssize_t sent =
            ::sendfile(socket.native_handle(), image().fd, &offset, std::min(limit, slice.size));
        if (sent > 0) {
            ec = {};
            return static_cast<std::size_t>(sent);
        }
        if (sent == 0) { // the file ends early: there is nothing more to send from it
            ec = boost::asio::error::eof;
            return 0;
        }
        if (errno == EINTR)
            continue;
        if (errno == EPIPE)
            dropBrokenPipe();
        ec = errno == EAGAIN ? boost::system::error_code(boost::asio::error::would_block)
                             : boost::system::error_code(errno, boost::system::system_category());
        return 0;
    }
}

#else

std::optional<ImageSlice> inImageFile(std::string_view) {
    return std::nullopt;
}

std::size_t sendFromImage(boost::asio::ip::tcp::socket&, ImageSlice, std::size_t,
                          boost::system::error_code& ec) {
    ec = boost::asio::error::operation_not_supported;
    return 0;
}

#endif

} // namespace veloxa::server
