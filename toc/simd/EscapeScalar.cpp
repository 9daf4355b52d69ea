#include "EscapeSet.h"
#include "Kernels.h"

namespace toc::simd {

// One pass without branches: every character is written after a backslash
// that the next write overwrites unless the character needs it.
char* EscapeScalar(const char* in, std::size_t size, char* out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = in[i];
        *out = '\\';
        out += kEscaped[static_cast<unsigned char>(c)];
        *out++ = c;
    }
    return out;
}

} // namespace toc::simd
