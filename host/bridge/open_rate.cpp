#include "open_rate.hpp"

namespace veloxa::bridge {

bool OpenRate::admit(Clock::time_point now) {
    if (last_ && now - *last_ < interval_) {
        return false;
    }
    last_ = now;
    return true;
}

} // namespace veloxa::bridge
