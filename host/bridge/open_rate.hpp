#pragma once

#include <chrono>
#include <optional>

namespace veloxa::bridge {

// Lets at most one external open through per interval; the calls in between are dropped, so
// a page that calls in a loop starts one browser, not hundreds.
class OpenRate {
  public:
    using Clock = std::chrono::steady_clock;

    explicit OpenRate(Clock::duration interval) : interval_(interval) {}

    // True when an open at this moment may go ahead (and is then counted).
    bool admit(Clock::time_point now);

  private:
    Clock::duration interval_;
    std::optional<Clock::time_point> last_;
};

} // namespace veloxa::bridge
