#include "server/site_server.hpp"

#include "child_inheritance.hpp"
#include "discard_body.hpp"
#include "listener_state.hpp"
#include "server/request_path.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include <limits>
#include <set>
#include <thread>

namespace veloxa::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

constexpr std::uint32_t maxHeaderBytes = 64 * 1024;
constexpr auto acceptRetryDelay = std::chrono::milliseconds(10);

} // namespace

struct ServerState {
    Listener listener;
    site::Handler handler;
    std::chrono::milliseconds headerLimit;
    std::thread thread;
    // Touched only on the serving thread.
    std::set<beast::tcp_stream*> open;
    bool closed = false;
};

namespace {

// Removes a connection from the open set however its session ends.
struct OpenConnection {
    ServerState& server;
    beast::tcp_stream* stream;
    OpenConnection(ServerState& s, beast::tcp_stream& st) : server(s), stream(&st) {
        server.open.insert(stream);
    }
    ~OpenConnection() { server.open.erase(stream); }
};

// The HTTP layer's own answer to a request it cannot parse; the connection closes after it.
http::response<http::string_body> refusal(http::status status) {
    http::response<http::string_body> response{status, 11};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::connection, "close");
    response.body() =
        std::to_string(response.result_int()) + " " + std::string(http::obsolete_reason(status));
    response.prepare_payload();
    return response;
}

// Why the HTTP layer turns a request away, if it does: a header past the size limit, a
// malformed message or a target that is not a well-formed path. Other read errors (the peer
// closing, the header deadline) end the connection without a word.
std::optional<http::status> refusalFor(const beast::error_code& ec,
                                       const std::optional<std::string>& path) {
    if (ec == http::error::header_limit)
        return http::status::request_header_fields_too_large;
    bool parseError = ec.category() == http::make_error_code(http::error::bad_target).category() &&
                      ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (parseError || (!ec && !path))
        return http::status::bad_request;
    return std::nullopt;
}

http::response<http::span_body<const char>>
answer(ServerState& server, const http::request<DiscardBody>& request, const std::string& path) {
    site::Response site = server.handler(path);
    http::response<http::span_body<const char>> response{http::int_to_status(site.status),
                                                         request.version()};
    for (const auto& [name, value] : site.headers)
        response.set(name, value);
    response.keep_alive(request.keep_alive());
    if (request.method() == http::verb::head) {
        response.content_length(site.body.size());
    } else {
        response.body() = {site.body.data(), site.body.size()};
        response.prepare_payload();
    }
    return response;
}

asio::awaitable<void> session(ServerState& server, tcp::socket socket) {
    if (server.closed)
        co_return;
    beast::tcp_stream stream(std::move(socket));
    OpenConnection registered(server, stream);
    beast::flat_buffer buffer;
    beast::error_code ec;
    auto noThrow = asio::redirect_error(asio::use_awaitable, ec);
    for (;;) {
        http::request_parser<DiscardBody> parser;
        parser.header_limit(maxHeaderBytes);
        // Bodies are discarded, so any size will do. (Boost 1.74 mishandles boost::none here.)
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        // One deadline for the whole header, however the bytes trickle in; nothing else is timed.
        stream.expires_after(server.headerLimit);
        co_await http::async_read_header(stream, buffer, parser, noThrow);
        stream.expires_never();
        std::optional<std::string> path;
        if (!ec) {
            auto target = parser.get().target();
            path = requestPath({target.data(), target.size()});
        }
        if (auto status = refusalFor(ec, path)) {
            co_await http::async_write(stream, refusal(*status), noThrow);
            break;
        }
        if (ec)
            break;
        // The body, if any, is read to its end with no time limit and thrown away.
        co_await http::async_read(stream, buffer, parser, noThrow);
        if (ec)
            break;
        auto response = answer(server, parser.get(), *path);
        co_await http::async_write(stream, response, noThrow);
        if (ec || !response.keep_alive())
            break;
    }
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

asio::awaitable<void> acceptLoop(ServerState& server) {
    tcp::acceptor& acceptor = server.listener.state().acceptor;
    beast::error_code ec;
    while (!server.closed) {
        tcp::socket socket =
            co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            co_return;
        if (ec) {
            // Out of descriptors and the like: wait a moment rather than spin.
            asio::steady_timer pause(acceptor.get_executor(), acceptRetryDelay);
            co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            continue;
        }
        keepFromChildProcesses(socket);
        asio::co_spawn(acceptor.get_executor(), session(server, std::move(socket)), asio::detached);
    }
}

void closeAll(ServerState& server) {
    beast::error_code ec;
    server.closed = true;
    server.listener.state().acceptor.close(ec);
    for (beast::tcp_stream* stream : server.open)
        stream->socket().close(ec);
}

} // namespace

SiteServer::SiteServer(Listener listener, site::Handler handler,
                       std::chrono::milliseconds headerLimit)
    : state_(new ServerState{std::move(listener), std::move(handler), headerLimit, {}, {}}) {}

SiteServer::~SiteServer() {
    close();
}

void SiteServer::start() {
    ServerState& server = *state_;
    asio::io_context& io = server.listener.state().io;
    asio::co_spawn(io, acceptLoop(server), asio::detached);
    server.thread = std::thread([&io] { io.run(); });
}

void SiteServer::close() {
    ServerState& server = *state_;
    if (!server.thread.joinable()) {
        closeAll(server);
        return;
    }
    asio::post(server.listener.state().io, [&server] { closeAll(server); });
    server.thread.join();
}

} // namespace veloxa::server
