#include "server/listener.hpp"

#include "child_inheritance.hpp"
#include "listener_state.hpp"

namespace veloxa::server {

namespace asio = boost::asio;
using asio::ip::tcp;

Listener::Listener(std::unique_ptr<ListenerState> state) : state_(std::move(state)) {}
Listener::Listener(Listener&&) noexcept = default;
Listener& Listener::operator=(Listener&&) noexcept = default;
Listener::~Listener() = default;

std::uint16_t Listener::port() const {
    boost::system::error_code ec;
    return state_->acceptor.local_endpoint(ec).port();
}

std::optional<Listener> openListener(std::uint16_t port) {
    auto state = std::make_unique<ListenerState>();
    tcp::acceptor& acceptor = state->acceptor;
    boost::system::error_code ec;
    acceptor.open(tcp::v4(), ec);
    if (!ec)
        keepFromChildProcesses(acceptor);
#ifdef _WIN32
    // Windows lets a second SO_REUSEADDR socket steal a listening port; claim it exclusively.
    if (!ec)
        acceptor.set_option(
            asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>(true), ec);
#else
    // On Linux SO_REUSEADDR only allows rebinding over connections left in TIME_WAIT; a second
    // bind still fails while this socket listens. SO_REUSEPORT would not, so it stays off.
    if (!ec)
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
    if (!ec)
        acceptor.bind({asio::ip::address_v4::loopback(), port}, ec);
    if (!ec)
        acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return std::nullopt;
    return Listener(std::move(state));
}

} // namespace veloxa::server
