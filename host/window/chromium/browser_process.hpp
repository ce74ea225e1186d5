#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace veloxa::window::chromium {

// A started browser process with the two ends of its DevTools pipe: the host writes commands to
// commands() (the browser's fd 3) and reads replies and events from replies() (its fd 4).
// The browser is told to end by the kernel if this thread ends (parent-death signal), and
// leaves once the pipe closes; destroying the object closes the pipe, waits a moment for the
// browser to go and kills it if it has not.
class BrowserProcess {
  public:
    // nullopt when the program cannot be found or started.
    static std::optional<BrowserProcess> start(const std::string& program,
                                               const std::vector<std::string>& arguments);

    BrowserProcess(BrowserProcess&& other) noexcept;
    BrowserProcess& operator=(BrowserProcess&&) = delete;
    BrowserProcess(const BrowserProcess&) = delete;
    ~BrowserProcess();

    pid_t pid() const { return pid_; }
    int commands() const { return commands_; }
    int replies() const { return replies_; }

  private:
    BrowserProcess(pid_t pid, int commands, int replies)
        : pid_(pid), commands_(commands), replies_(replies) {}

    pid_t pid_;
    int commands_;
    int replies_;
};

// The program's path found through PATH (a name with a slash is taken as it is).
std::optional<std::string> findProgram(const std::string& name);

} // namespace veloxa::window::chromium
