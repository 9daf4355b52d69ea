// Every vector form of escaping and tag stripping that this processor runs,
// forced in turn, gives exactly the scalar form's bytes: on random text, on
// blocks with and without special bytes, and at every block boundary.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Flap.h"
#include "toc/simd/EscapeSet.h"
#include "toc/simd/Kernels.h"

using testing_support::Printable;
namespace simd = toc::simd;

namespace {

// Texts that take each loop through its blocks and its tail.
std::vector<std::string> Inputs(std::string_view special)
{
    std::vector<std::string> inputs;
    std::mt19937 rng(20261212);
    const auto pick = [&](std::string_view from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    // Lengths around every block size; plain blocks, special blocks, mixed.
    for (std::size_t length = 0; length <= 100; ++length) {
        inputs.emplace_back(length, 'a');
        inputs.emplace_back(length, special[length % special.size()]);
        std::string mixed(length, 'x');
        for (char& c : mixed)
            c = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? pick(special) : pick("abc XYZ\xe9\x80\xff\n");
        inputs.push_back(std::move(mixed));
    }
    // Every byte value at every place in a block of 32, among plain bytes.
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 32; ++at) {
            std::string text(33, 'q');
            text[at] = static_cast<char>(byte);
            inputs.push_back(std::move(text));
        }
    }
    // Long random texts of all byte values.
    for (int i = 0; i < 200; ++i) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 600)(rng), '\0');
        for (char& c : text)
            c = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? static_cast<char>(rng()) : pick(special);
        inputs.push_back(std::move(text));
    }
    return inputs;
}

std::string Escaped(simd::EscapeFunction escape, std::string_view text)
{
    std::string out(2 * text.size() + 32, '\0');
    out.resize(static_cast<std::size_t>(escape(text.data(), text.size(), out.data()) - out.data()));
    return out;
}

struct Stripped {
    std::string Text;
    bool InTag;
};

Stripped Strip(simd::StripFunction strip, std::string_view text, bool inTag)
{
    std::string out(text.size() + 16, '\0');
    const char* end = strip(text.data(), text.size(), text.data() + text.size(), out.data(), inTag);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return {out, inTag};
}

TEST(SimdKernels, EveryEscapingFormMatchesTheScalarOne)
{
    // The scalar form itself against the escape set, a byte at a time.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const bool escaped = simd::kEscapedCharacters.find(one[0]) != std::string_view::npos;
        EXPECT_EQ(Escaped(simd::EscapeScalar, one), escaped ? "\\" + one : one) << byte;
    }
    const auto inputs = Inputs(simd::kEscapedCharacters);
    ASSERT_EQ(simd::EscapeKernels().front().Run, &simd::EscapeScalar);
    for (const auto& kernel : simd::EscapeKernels()) {
        if (!kernel.Supported()) {
            std::printf("escaping: %s not supported here\n", kernel.Name);
            continue;
        }
        SCOPED_TRACE(kernel.Name);
        for (const auto& text : inputs)
            ASSERT_EQ(Printable(Escaped(kernel.Run, text)), Printable(Escaped(simd::EscapeScalar, text)))
                << Printable(text);
    }
}

TEST(SimdKernels, EveryStrippingFormMatchesTheScalarOne)
{
    const auto inputs = Inputs("<>");
    ASSERT_EQ(simd::StripKernels().front().Run, &simd::StripScalar);
    for (const auto& kernel : simd::StripKernels()) {
        if (!kernel.Supported()) {
            std::printf("tag stripping: %s not supported here\n", kernel.Name);
            continue;
        }
        SCOPED_TRACE(kernel.Name);
        for (const auto& text : inputs) {
            for (const bool inTag : {false, true}) {
                const Stripped vector = Strip(kernel.Run, text, inTag);
                const Stripped scalar = Strip(simd::StripScalar, text, inTag);
                ASSERT_EQ(Printable(vector.Text), Printable(scalar.Text)) << Printable(text) << " in tag " << inTag;
                ASSERT_EQ(vector.InTag, scalar.InTag) << Printable(text);
            }
        }
    }
}

} // namespace
