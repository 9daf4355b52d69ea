// The one-pass tag stripper against the rule as first written: find the
// first "<" from the start, the first ">" after it, cut, start again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "toc/RemoveHtml.h"

namespace {

std::string RemoveHtmlLiteral(std::string t)
{
    for (;;) {
        const auto p = t.find('<');
        if (p == std::string::npos)
            return t;
        const auto q = t.find('>', p + 1);
        if (q == std::string::npos)
            return t;
        t = t.substr(0, p) + t.substr(q + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (toc::RemoveHtml(text) != RemoveHtmlLiteral(text))
        std::abort();
    return 0;
}
