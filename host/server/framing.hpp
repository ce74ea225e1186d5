// Rules a request header must meet before its body is read, beyond what the parser checks
// itself. Each closes a way to read one message two ways (and so to slip a second request past
// the server inside the first):
//   1. An HTTP/1.1 request carries exactly one Host field.
//   2. A Transfer-Encoding ends in "chunked", the only coding whose end the server can find,
//      and appears only in HTTP/1.1, where a 1.0 peer could not have meant it.
#pragma once

#include "discard_body.hpp"

#include <boost/beast/http/parser.hpp>

namespace veloxa::server {

using RequestParser = boost::beast::http::request_parser<DiscardBody>;

// True when the parsed header meets the rules above.
bool framingAccepted(const RequestParser& parser);

// True when the client waits for "100 Continue" before it sends the body it announced.
bool awaitsContinue(const RequestParser& parser);

} // namespace veloxa::server
