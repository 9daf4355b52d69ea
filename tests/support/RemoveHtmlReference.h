#pragma once

#include <string>

namespace testing_support {

// Tag stripping as the rule reads, one tag at a time: find the first "<",
// the first ">" after it, cut both and what lies between, and search again
// from the start. Quadratic; the yardstick for the one-pass version.
inline std::string RemoveTagsOneByOne(std::string t)
{
    for (;;) {
        const auto p = t.find('<');
        if (p == std::string::npos)
            return t;
        const auto q = t.find('>', p + 1);
        if (q == std::string::npos)
            return t;
        t.erase(p, q - p + 1);
    }
}

} // namespace testing_support
