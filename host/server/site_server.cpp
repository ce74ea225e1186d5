#include "server/site_server.hpp"

#include "child_inheritance.hpp"
#include "descriptor_limit.hpp"
#include "discard_body.hpp"
#include "framing.hpp"
#include "header_scan.hpp"
#include "image_file.hpp"
#include "listener_state.hpp"
#include "server/request_path.hpp"
#include "stall_watch.hpp"
#include "usable_cpus.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/http/span_body.hpp>

#include <algorithm>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace veloxa::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

constexpr std::uint32_t maxHeaderBytes = 64 * 1024;
constexpr std::size_t readChunk = 16 * 1024;
// A response goes out in pieces of at most this size, so that one fast reader cannot keep the
// serving thread to itself: every other connection gets its turn between two pieces.
constexpr std::size_t writeChunk = 64 * 1024;
constexpr auto acceptRetryDelay = std::chrono::milliseconds(10);
// Connections are shared out among up to this many event loops, one a processor the process may
// run on, so that a thousand busy downloads still leave every loop a short round to come back to
// a new request (with 4 loops a fresh request waited up to 70 ms behind 1000 downloads, with 8
// about 10). More loops than processors only take turns and lengthen every wait.
constexpr unsigned maxServingLoops = 8;

} // namespace

// One serving thread's event loop and the connections on it, touched only from that thread.
struct ServingLoop {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::set<beast::tcp_stream*> open;
    bool closed = false;
    std::thread thread;
};

struct ServerState {
    Listener listener; // its I/O context runs the accept loop, on acceptThread
    site::Handler handler;
    Timeouts timeouts;
    std::string authority; // "127.0.0.1:port", the one an absolute-form target may name
    std::vector<std::unique_ptr<ServingLoop>> loops;
    std::size_t nextLoop = 0; // the loop for the next connection; touched by the accept loop
    std::thread acceptThread;
};

namespace {

// Removes a connection from the open set however its session ends.
struct OpenConnection {
    ServingLoop& loop;
    beast::tcp_stream* stream;
    OpenConnection(ServingLoop& l, beast::tcp_stream& st) : loop(l), stream(&st) {
        loop.open.insert(stream);
    }
    ~OpenConnection() { loop.open.erase(stream); }
};

// Reads one request header into the parser, under the deadline already set on the stream.
// Gives the status to refuse the request with (a header past the size limit, a malformed or
// folded one); sets ec instead when the connection should just end (the peer closing, the
// deadline passing). Bytes already there are taken at once: each wait costs a round of the
// serving loop, which under load is milliseconds.
asio::awaitable<std::optional<http::status>> readHeader(beast::tcp_stream& stream,
                                                        beast::flat_buffer& buffer,
                                                        RequestParser& parser,
                                                        beast::error_code& ec) {
    auto noThrow = asio::redirect_error(asio::use_awaitable, ec);
    HeaderScan scan;
    auto unread = buffer.data(); // what the previous request left: the start of this one
    scan.feed({static_cast<const char*>(unread.data()), unread.size()});
    for (;;) {
        if (scan.folded())
            co_return http::status::bad_request;
        if (buffer.size() > 0) {
            beast::error_code parsed;
            buffer.consume(parser.put(buffer.data(), parsed));
            if (!parsed && parser.is_header_done())
                co_return std::nullopt;
            if (parsed == http::error::header_limit)
                co_return http::status::request_header_fields_too_large;
            if (parsed && parsed != http::error::need_more)
                co_return http::status::bad_request;
        }
        std::size_t got = stream.socket().read_some(buffer.prepare(readChunk), ec);
        if (ec == asio::error::would_block)
            got = co_await stream.async_read_some(buffer.prepare(readChunk), noThrow);
        if (ec)
            co_return std::nullopt;
        buffer.commit(got);
        auto fresh = buffer.data();
        scan.feed({static_cast<const char*>(fresh.data()) + fresh.size() - got, got});
    }
}

// True for a body the parser could not read (a malformed chunk), as against one the peer
// stopped sending or cut short.
bool malformedBody(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_chunk).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// The body, if any, is read to its end and thrown away; it may arrive at any pace as long as
// bytes keep coming. Gives the status to refuse a malformed body with; sets ec instead when the
// connection should just end.
asio::awaitable<std::optional<http::status>>
readBody(beast::tcp_stream& stream, beast::flat_buffer& buffer, RequestParser& parser,
         std::chrono::milliseconds stall, beast::error_code& ec) {
    while (!ec && !parser.is_done()) {
        stream.expires_after(stall);
        co_await http::async_read_some(stream, buffer, parser,
                                       asio::redirect_error(asio::use_awaitable, ec));
    }
    stream.expires_never();
    if (malformedBody(ec)) {
        ec = {};
        co_return http::status::bad_request;
    }
    co_return std::nullopt;
}

// Every reply, the site's and the HTTP layer's own, points at bytes that outlive its write.
using SiteResponse = http::response<http::span_body<const char>>;

// The HTTP layer's own answer to a request it turns away; the connection closes after it.
SiteResponse refusal(http::status status, std::string& text) {
    text = std::to_string(static_cast<unsigned>(status)) + " " +
           std::string(http::obsolete_reason(status));
    SiteResponse response{status, 11};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::connection, "close");
    response.body() = {text.data(), text.size()};
    response.prepare_payload();
    return response;
}

// "100 Continue": a status line and an empty header, nothing else.
SiteResponse goAhead() {
    return SiteResponse{http::status::continue_, 11};
}

SiteResponse toHttp(const site::Response& site, const http::request<DiscardBody>& request) {
    SiteResponse response{http::int_to_status(site.status), request.version()};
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

// Sends a body that lies in the executable's file from there, piece by piece like the
// serializer's writes; the loop's other connections get a turn between two pieces.
asio::awaitable<void> sendBodyFromImage(beast::tcp_stream& stream, ImageSlice body,
                                        StallWatch& watch, beast::error_code& ec) {
    auto noThrow = asio::redirect_error(asio::use_awaitable, ec);
    while (!ec && body.size > 0) {
        std::size_t sent = sendFromImage(stream.socket(), body, writeChunk, ec);
        if (ec == asio::error::would_block) {
            ec = {};
            co_await stream.socket().async_wait(tcp::socket::wait_write, noThrow);
            continue;
        }
        watch.wrote(sent);
        body.offset += sent;
        body.size -= sent;
        if (!ec && body.size > 0)
            co_await asio::post(stream.get_executor(), noThrow);
    }
}

// Writes the response piece by piece while a StallWatch looks at the peer's progress: every
// reply goes out this way, so none can hold a connection open for a peer that stopped reading.
// The first piece is tried at once, so a small response leaves without waiting a round of the
// loop. A body of more than one piece that lies in the executable's file is sent from there.
asio::awaitable<void> writeResponse(beast::tcp_stream& stream, SiteResponse& response,
                                    std::chrono::milliseconds stall, beast::error_code& ec) {
    const std::string_view bytes{response.body().data(), response.body().size()};
    std::optional<ImageSlice> fromImage;
    if (bytes.size() > writeChunk)
        fromImage = inImageFile(bytes);
    if (fromImage)
        response.body() = {}; // the header keeps the length; the bytes follow it from the file
    http::response_serializer<http::span_body<const char>> serializer(response);
    serializer.limit(writeChunk);
    http::write_some(stream.socket(), serializer, ec);
    if (ec == asio::error::would_block)
        ec = {};
    if (ec || (serializer.is_done() && !fromImage))
        co_return; // most replies: gone in one piece, nothing to watch
    // From here on the bytes still queued count too: their leaving is the peer's progress.
    StallWatch watch(stream.socket(), stall);
    while (!ec && !serializer.is_done()) {
        std::size_t wrote = co_await http::async_write_some(
            stream, serializer, asio::redirect_error(asio::use_awaitable, ec));
        watch.wrote(wrote);
    }
    if (fromImage && !ec)
        co_await sendBodyFromImage(stream, *fromImage, watch, ec);
}

asio::awaitable<void> session(const ServerState& server, ServingLoop& loop, tcp::socket socket) {
    if (loop.closed)
        co_return;
    beast::tcp_stream stream(std::move(socket));
    OpenConnection registered(loop, stream);
    beast::error_code ec;
    // Reads and writes are tried at once before they wait (see readHeader, writeResponse).
    stream.socket().non_blocking(true, ec);
    // Responses go out in pieces: none should wait for the peer's acknowledgement of the last.
    stream.socket().set_option(tcp::no_delay(true), ec);
    ec = {}; // without either the connection still works, only slower
    beast::flat_buffer buffer;
    auto noThrow = asio::redirect_error(asio::use_awaitable, ec);
    for (;;) {
        RequestParser parser;
        parser.header_limit(maxHeaderBytes);
        // Bodies are discarded, so any size will do. (Boost 1.74 mishandles boost::none here.)
        parser.body_limit(std::numeric_limits<std::uint64_t>::max());
        // One deadline for the whole header, however the bytes trickle in.
        stream.expires_after(server.timeouts.header);
        std::optional<http::status> refused = co_await readHeader(stream, buffer, parser, ec);
        stream.expires_never();
        if (ec)
            break;
        std::optional<std::string> path;
        if (!refused) {
            auto target = parser.get().target();
            path = requestPath({target.data(), target.size()}, server.authority);
            if (!path || !framingAccepted(parser))
                refused = http::status::bad_request;
        }
        if (!refused && awaitsContinue(parser)) {
            SiteResponse go = goAhead();
            co_await writeResponse(stream, go, server.timeouts.stall, ec);
        }
        if (!refused && !ec)
            refused = co_await readBody(stream, buffer, parser, server.timeouts.stall, ec);
        if (refused && !ec) {
            std::string text;
            SiteResponse response = refusal(*refused, text);
            co_await writeResponse(stream, response, server.timeouts.stall, ec);
            break;
        }
        if (ec)
            break;
        // Kept until the write ends: the body may point into it.
        site::Response site = server.handler(*path);
        SiteResponse response = toHttp(site, parser.get());
        co_await writeResponse(stream, response, server.timeouts.stall, ec);
        if (ec || !response.keep_alive())
            break;
        // The next request may be here already and served without a wait; the loop's other
        // connections get their turn first.
        co_await asio::post(stream.get_executor(), noThrow);
    }
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
}

// Accepts in a loop on the listener's own thread, handing the connections to the serving loops
// in turn.
asio::awaitable<void> acceptLoop(ServerState& server) {
    tcp::acceptor& acceptor = server.listener.state().acceptor;
    beast::error_code ec;
    auto noThrow = asio::redirect_error(asio::use_awaitable, ec);
    while (acceptor.is_open()) {
        ServingLoop& loop = *server.loops[server.nextLoop];
        tcp::socket socket = co_await acceptor.async_accept(loop.io, noThrow);
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            co_return;
        if (ec) {
            // Out of descriptors and the like: wait a moment rather than spin.
            asio::steady_timer pause(acceptor.get_executor(), acceptRetryDelay);
            co_await pause.async_wait(noThrow);
            continue;
        }
        keepFromChildProcesses(socket);
        asio::co_spawn(loop.io, session(server, loop, std::move(socket)), asio::detached);
        server.nextLoop = (server.nextLoop + 1) % server.loops.size();
    }
}

void closeConnections(ServingLoop& loop) {
    beast::error_code ec;
    loop.closed = true;
    for (beast::tcp_stream* stream : loop.open)
        stream->socket().close(ec);
    loop.work.reset();
}

} // namespace

SiteServer::SiteServer(Listener listener, site::Handler handler, Timeouts timeouts)
    : state_(new ServerState{std::move(listener), std::move(handler), timeouts, {}, {}, 0, {}}) {
    state_->authority = "127.0.0.1:" + std::to_string(state_->listener.port());
    unsigned count = std::min(usableCpus(), maxServingLoops);
    for (unsigned i = 0; i < count; ++i)
        state_->loops.push_back(std::make_unique<ServingLoop>());
}

SiteServer::~SiteServer() {
    close();
}

void SiteServer::start() {
    raiseDescriptorLimit();
    ServerState& server = *state_;
    asio::io_context& acceptIo = server.listener.state().io;
    asio::co_spawn(acceptIo, acceptLoop(server), asio::detached);
    for (auto& loop : server.loops)
        loop->thread = std::thread([&io = loop->io] { io.run(); });
    server.acceptThread = std::thread([&acceptIo] { acceptIo.run(); });
}

std::size_t SiteServer::servingThreads() const {
    return state_->loops.size();
}

void SiteServer::close() {
    ServerState& server = *state_;
    tcp::acceptor& acceptor = server.listener.state().acceptor;
    beast::error_code ec;
    if (!server.acceptThread.joinable()) {
        acceptor.close(ec);
        return;
    }
    // The listener first, so that no connection arrives on a loop that has closed.
    asio::post(server.listener.state().io, [&acceptor] {
        beast::error_code ignored;
        acceptor.close(ignored);
    });
    server.acceptThread.join();
    for (auto& loop : server.loops)
        asio::post(loop->io, [&loop = *loop] { closeConnections(loop); });
    for (auto& loop : server.loops)
        loop->thread.join();
}

} // namespace veloxa::server
