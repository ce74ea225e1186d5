#include "header_scan.hpp"

namespace veloxa::server {

void HeaderScan::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (ended_ || folded_)
            return;
        bool lineStart = last_[0] == '\r' && last_[1] == '\n';
        folded_ = lineStart && (c == ' ' || c == '\t');
        ended_ = lineStart && c == '\r'; // the empty line that closes the header
        last_[0] = last_[1];
        last_[1] = c;
    }
}

} // namespace veloxa::server
