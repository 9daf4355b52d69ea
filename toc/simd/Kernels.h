#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

// The byte loops behind escaping and tag stripping. Each comes as a scalar
// loop and in the vector forms a processor may offer; every form gives
// exactly the scalar one's bytes. The fastest form the processor supports is
// chosen once, at first use; tests can run each supported form in turn.

#include <cstddef>
#include <span>

namespace toc::simd {

// Escaping: a backslash before each of \ $ " ( ) [ ] { }. Writes the escaped
// bytes at `out` and returns their end; `out` needs room for 2 x `size` + 32
// bytes, since vector forms store whole blocks.
using EscapeFunction = char* (*)(const char* in, std::size_t size, char* out);

// Tag stripping, the walk up to the text's last ">": bytes outside tags are
// copied, a "<" opens a tag and a ">" closes it; `inTag` carries the state in
// and out. Writes at `out` and returns the end; `out` needs 16 bytes of room
// past what it writes. Reads nothing at or after `end` (the end of the whole
// text, at or after in + size).
using StripFunction = char* (*)(const char* in, std::size_t size, const char* end, char* out, bool& inTag);

template <typename Function>
struct Kernel {
    const char* Name;
    bool (*Supported)();
    Function Run;
};

// Every form, scalar first, then each wider one; a form is used only where
// Supported() says the processor runs it.
std::span<const Kernel<EscapeFunction>> EscapeKernels();
std::span<const Kernel<StripFunction>> StripKernels();

// The widest supported form, chosen on the first call.
EscapeFunction Escape();
StripFunction Strip();

// The forms themselves. Each vector form ends with a narrower one for the
// bytes that do not fill its last block.
char* EscapeScalar(const char* in, std::size_t size, char* out);
char* StripScalar(const char* in, std::size_t size, const char* end, char* out, bool& inTag);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOC_SIMD_X86 1
char* EscapeSsse3(const char* in, std::size_t size, char* out);
char* EscapeAvx2(const char* in, std::size_t size, char* out);
char* StripSse2(const char* in, std::size_t size, const char* end, char* out, bool& inTag);
#endif

} // namespace toc::simd
