#include "browser_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace veloxa::window::chromium {
namespace {

constexpr int browserReadsFd = 3;
constexpr int browserWritesFd = 4;
constexpr auto exitGrace = std::chrono::seconds(3);

// Runs in the forked child, so only async-signal-safe calls until exec.
[[noreturn]] void becomeBrowser(pid_t parent, int commandRead, int replyWrite, const char* path,
                                char* const* argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(0); // the host is already gone
    }
    signal(SIGPIPE, SIG_DFL);
    // Out of the way of 0-4 first, since the pipe ends may themselves sit there.
    const int commands = fcntl(commandRead, F_DUPFD, 10);
    const int replies = fcntl(replyWrite, F_DUPFD, 10);
    const int null = open("/dev/null", O_RDWR);
    if (commands < 0 || replies < 0 || null < 0) {
        _exit(127);
    }
    dup2(null, 0);
    dup2(null, 1); // the browser's chatter is not the host's output
    dup2(null, 2);
    dup2(commands, browserReadsFd);
    dup2(replies, browserWritesFd);
    close_range(browserWritesFd + 1, ~0U, 0); // the listener and everything else stay behind
    execve(path, argv, environ);
    _exit(127);
}

bool reaped(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

} // namespace

std::optional<std::string> findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (std::filesystem::path(folder) / name).string();
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<BrowserProcess> BrowserProcess::start(const std::string& program,
                                                    const std::vector<std::string>& arguments) {
    const std::optional<std::string> path = findProgram(program);
    if (!path) {
        return std::nullopt;
    }
    std::vector<std::string> words{*path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int commandPipe[2];
    int replyPipe[2];
    if (pipe2(commandPipe, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    if (pipe2(replyPipe, O_CLOEXEC) != 0) {
        close(commandPipe[0]);
        close(commandPipe[1]);
        return std::nullopt;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        becomeBrowser(parent, commandPipe[0], replyPipe[1], path->c_str(), argv.data());
    }
    close(commandPipe[0]);
    close(replyPipe[1]);
    if (pid < 0) {
        close(commandPipe[1]);
        close(replyPipe[0]);
        return std::nullopt;
    }
    fcntl(replyPipe[0], F_SETFL, O_NONBLOCK);
    return BrowserProcess(pid, commandPipe[1], replyPipe[0]);
}

BrowserProcess::BrowserProcess(BrowserProcess&& other) noexcept
    : pid_(other.pid_), commands_(other.commands_), replies_(other.replies_) {
    other.pid_ = -1;
    other.commands_ = -1;
    other.replies_ = -1;
}

BrowserProcess::~BrowserProcess() {
    if (pid_ < 0) {
        return;
    }
    close(commands_); // a browser on the DevTools pipe leaves once it closes
    close(replies_);
    const auto deadline = std::chrono::steady_clock::now() + exitGrace;
    while (!reaped(pid_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace veloxa::window::chromium
