// Deterministic random numbers for composing: one stream per song, seeded from its id.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace foundry {

struct Rng {
    std::uint64_t state = 1;
};

inline std::uint64_t next(Rng& r) {
    // SplitMix64: tiny, fast and well mixed.
    std::uint64_t z = (r.state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

inline double uniform(Rng& r) {
    return double(next(r) >> 11) * (1.0 / 9007199254740992.0);
}
inline bool chance(Rng& r, double p) {
    return uniform(r) < p;
}
inline int below(Rng& r, int n) {
    return int(uniform(r) * n);
}

template <class T> const T& pick(Rng& r, const std::vector<T>& v) {
    return v[below(r, int(v.size()))];
}

inline std::uint64_t hashOf(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : s) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

inline Rng rngFor(std::string_view id, std::string_view purpose) {
    return Rng{hashOf(id) ^ (hashOf(purpose) * 0x2545f4914f6cdd1dull)};
}

} // namespace foundry
