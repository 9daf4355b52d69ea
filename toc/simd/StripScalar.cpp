#include "Kernels.h"

namespace toc::simd {

// Up to the text's last ">" every "<" has a ">" after it, so the walk there
// is a plain inside-or-outside-a-tag walk.
char* StripScalar(const char* in, std::size_t size, const char*, char* out, bool& inTag)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = in[i];
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else {
            *out++ = c;
        }
    }
    return out;
}

} // namespace toc::simd
