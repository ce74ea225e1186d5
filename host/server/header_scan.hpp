// Finds obsolete line folding in a request header as its bytes arrive: a header line that
// begins with a space or a tab continues the line before it. The parser would quietly join
// such lines, so one request could be read one way here and another way by anything in front
// of the server; a folded header is refused instead.
#pragma once

#include <string_view>

namespace veloxa::server {

class HeaderScan {
  public:
    // Takes the next bytes of the connection; those past the header's end are not looked at.
    void feed(std::string_view bytes);
    bool folded() const { return folded_; }

  private:
    char last_[2] = {}; // the two bytes before the next one, oldest first
    bool ended_ = false;
    bool folded_ = false;
};

} // namespace veloxa::server
