#include "browser_opener.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veloxa::platform {

// Started through a short-lived middle process that the host reaps at once, so the opener
// itself belongs to init and never lingers as the host's zombie (nothing here runs an event
// loop that could reap it later). The server thread runs meanwhile, so the children make only
// calls that are safe after fork (glibc's execvp searches PATH without allocating).
void openInSystemBrowser(const std::string& address) {
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(address.c_str()), nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
        if (fork() == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            close_range(3, ~0U, 0);
            execvp(program, argv);
        }
        _exit(0);
    }
    if (middle > 0) {
        waitpid(middle, nullptr, 0);
    }
}

} // namespace veloxa::platform
