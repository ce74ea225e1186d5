#include "site/clean_path.hpp"

#include <vector>

namespace veloxa::site {

std::string cleanPath(std::string_view rooted) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= rooted.size()) {
        std::size_t end = rooted.find('/', start);
        if (end == std::string_view::npos)
            end = rooted.size();
        std::string_view element = rooted.substr(start, end - start);
        start = end + 1;
        if (element.empty() || element == ".")
            continue;
        if (element == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(element);
    }
    std::string clean;
    for (std::string_view element : kept) {
        clean += '/';
        clean += element;
    }
    return clean.empty() ? "/" : clean;
}

} // namespace veloxa::site
