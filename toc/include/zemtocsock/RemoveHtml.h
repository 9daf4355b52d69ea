#pragma once

#include <string>
#include <string_view>

namespace toc {

// The text with its tags removed: while a "<" has a ">" somewhere after it,
// the span from the first "<" to the first ">" after it goes, both included.
// A "<" with no ">" after it stays with everything behind it; a ">" before
// any "<" stays; entities are not decoded. One pass over the text.
std::string RemoveHtml(std::string_view text);

} // namespace toc
