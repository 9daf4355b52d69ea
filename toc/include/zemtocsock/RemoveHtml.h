/// @file
/// Tag stripping for the HTML of instant and chat messages.
#pragma once

#include <string>
#include <string_view>

namespace toc {

/// The text with its tags removed: while a "<" has a ">" somewhere after it,
/// the span from the first "<" to the first ">" after it goes, both included.
/// A "<" with no ">" after it stays with everything behind it; a ">" before
/// any "<" stays; entities are not decoded. One pass over the text.
///
/// Nothing is put in place of a tag, not even for a line break: the words on
/// both sides join as they stand. Never fails; empty text gives empty text.
/// @param text The message, as an event delivered it.
/// @return The text without its tags.
std::string RemoveHtml(std::string_view text);

} // namespace toc
