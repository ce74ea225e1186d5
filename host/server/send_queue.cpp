#include "send_queue.hpp"

#ifdef __linux__
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace veloxa::server {

std::uint64_t unacknowledgedBytes([[maybe_unused]] boost::asio::ip::tcp::socket& socket) {
#ifdef __linux__
    int queued = 0;
    if (::ioctl(socket.native_handle(), SIOCOUTQ, &queued) == 0 && queued > 0)
        return static_cast<std::uint64_t>(queued);
#endif
    return 0;
}

} // namespace veloxa::server
