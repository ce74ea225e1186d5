// The built site, embedded by the library veloxa_embedded_site.
#pragma once

#include "embed/tree.hpp"

namespace veloxa::embed {

const Tree& siteTree();

} // namespace veloxa::embed
