/*
 * Converts between the window's QString text and the control's UTF-8 bytes, and trims blanks or
 * lowers ASCII letters for the window.
 */
#include "Text.h"

namespace echowell {

QString FromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToBytes(const QString& text)
{
    return text.toStdString();
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    // Stopping at begin means an all-blank text such as "   " ends with begin equal to end and
    // yields an empty string.
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

std::string AsciiLower(std::string_view bytes)
{
    std::string lower(bytes);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace echowell
