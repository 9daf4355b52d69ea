#include "RemoveHtml.h"

namespace toc {

std::string RemoveHtml(std::string_view text)
{
    // Removing the first tag never puts a "<" in front of the next one (the
    // text before a tag holds none), so the next tag is always searched from
    // where the last one ended: one pass gives what repeating the search from
    // the start would.
    std::string plain;
    plain.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const auto open = text.find('<', pos);
        if (open == std::string_view::npos)
            break;
        const auto close = text.find('>', open + 1);
        if (close == std::string_view::npos)
            break;
        plain.append(text, pos, open - pos);
        pos = close + 1;
    }
    plain.append(text, pos, text.size() - pos);
    return plain;
}

} // namespace toc
