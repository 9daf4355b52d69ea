// The one-pass tag stripper against the rule as first written: find the
// first "<" from the start, the first ">" after it, cut, start again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RemoveHtmlReference.h"
#include "toc/RemoveHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (toc::RemoveHtml(text) != testing_support::RemoveTagsOneByOne(text))
        std::abort();
    return 0;
}
