#include "embed/site_tree.hpp"
#include "site/handler.hpp"

namespace veloxa::site {

Handler makeHandler() {
    return makeHandler(embed::siteTree());
}

} // namespace veloxa::site
