#include "framing.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>

namespace veloxa::server {

namespace http = boost::beast::http;
using boost::beast::iequals;

namespace {

// The last coding named by all Transfer-Encoding fields together; empty when there are none.
boost::beast::string_view lastCoding(const http::request_header<>& header) {
    boost::beast::string_view last;
    auto [first, end] = header.equal_range(http::field::transfer_encoding);
    for (auto field = first; field != end; ++field)
        for (auto coding : http::token_list(field->value()))
            last = coding;
    return last;
}

} // namespace

bool framingAccepted(const RequestParser& parser) {
    const auto& header = parser.get().base();
    bool http11 = header.version() == 11;
    if (http11 && header.count(http::field::host) != 1)
        return false;
    if (header.count(http::field::transfer_encoding) == 0)
        return true;
    return http11 && parser.chunked() && iequals(lastCoding(header), "chunked");
}

bool awaitsContinue(const RequestParser& parser) {
    const auto& header = parser.get().base();
    if (header.version() != 11 || parser.is_done())
        return false;
    auto [first, end] = header.equal_range(http::field::expect);
    for (auto field = first; field != end; ++field)
        if (iequals(field->value(), "100-continue"))
            return true;
    return false;
}

} // namespace veloxa::server
