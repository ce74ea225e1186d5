// The site's request handler: maps a request path onto the tree, with two redirects, the index
// rule, the content-type table and the fixed headers.
#pragma once

#include "embed/file_tree.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veloxa::site {

struct Response {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string_view body;                      // points into the tree or at a constant text
    std::shared_ptr<const std::string> storage; // holds body when it was read from disk
};

// Takes the request's URL path, already percent-decoded and without the query; the method is
// not needed, as every method is answered alike.
using Handler = std::function<Response(std::string_view path)>;

// The handler bound to the embedded site (library veloxa_site_handler).
Handler makeHandler();

// The same rules over any tree (library veloxa_site_rules); the tree must outlive the handler.
Handler makeHandler(const embed::FileTree& tree);

} // namespace veloxa::site
