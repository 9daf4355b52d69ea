/*
 * Chooses, once per process, the widest escape and strip kernels the processor supports. Each
 * table lists its kernels narrowest first, each with a support test. Widest takes the last kernel
 * whose test passes, and Escape and Strip keep that choice in a static local.
 */
#include "Kernels.h"

namespace toc::simd {

namespace {

bool Always()
{
    return true;
}

#if TOC_SIMD_X86
bool HasSse2()
{
    return __builtin_cpu_supports("sse2");
}
bool HasSsse3()
{
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}
bool HasAvx2()
{
    // Builds on HasSsse3 because EscapeAvx2 uses popcnt and hands its last size % 32 bytes to
    // EscapeSsse3.
    return HasSsse3() && __builtin_cpu_supports("avx2");
}
#endif

constexpr Kernel<EscapeFunction> kEscapeKernels[] = {
    {"scalar", Always, EscapeScalar},
#if TOC_SIMD_X86
    {"SSSE3", HasSsse3, EscapeSsse3},
    {"AVX2", HasAvx2, EscapeAvx2},
#endif
};

constexpr Kernel<StripFunction> kStripKernels[] = {
    {"scalar", Always, StripScalar},
#if TOC_SIMD_X86
    {"SSE2", HasSse2, StripSse2},
#endif
};

// A table must not be empty, since front() is the fallback. The scalar entry's Always test makes
// it pass in any case.
template <typename Function>
Function Widest(std::span<const Kernel<Function>> kernels)
{
    Function widest = kernels.front().Run;
    for (const auto& kernel : kernels) {
        if (kernel.Supported())
            widest = kernel.Run;
    }
    return widest;
}

} // namespace

std::span<const Kernel<EscapeFunction>> EscapeKernels()
{
    return kEscapeKernels;
}
std::span<const Kernel<StripFunction>> StripKernels()
{
    return kStripKernels;
}

EscapeFunction Escape()
{
    static const EscapeFunction chosen = Widest(EscapeKernels());
    return chosen;
}

StripFunction Strip()
{
    static const StripFunction chosen = Widest(StripKernels());
    return chosen;
}

} // namespace toc::simd
