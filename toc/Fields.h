#pragma once

// Internal to the toc library: not installed, and not for the programs
// that use it.
#ifndef ZEMTOCSOCK_INTERNAL
#error "an internal header of the toc library"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

// Reading the colon-separated fields of a TOC2 server message.
namespace toc {

// The payload cut at colons into at most `limit` parts (0: no limit); the
// last part keeps the rest of the text, colons included. The parts are views
// into the payload. Messages have a handful of fields, so they are kept in
// place; only a message with very many (a long member list) needs more room.
class Fields {
public:
    Fields(std::string_view payload, std::size_t limit)
    {
        std::size_t start = 0;
        while (limit == 0 || count_ + 1 < limit) {
            const auto colon = payload.find(':', start);
            if (colon == std::string_view::npos)
                break;
            Add(payload.substr(start, colon - start));
            start = colon + 1;
        }
        Add(payload.substr(start));
    }

    std::size_t size() const { return count_; }
    // True when the message has at least `count` fields (0 to count - 1).
    bool Has(std::size_t count) const { return count_ >= count; }
    std::string_view operator[](std::size_t k) const { return k < kInPlace ? inPlace_[k] : more_[k - kInPlace]; }

private:
    static constexpr std::size_t kInPlace = 12;

    void Add(std::string_view part)
    {
        if (count_ < kInPlace)
            inPlace_[count_] = part;
        else
            more_.push_back(part);
        ++count_;
    }

    std::array<std::string_view, kInPlace> inPlace_;
    std::vector<std::string_view> more_;
    std::size_t count_ = 0;
};

// A field read as a decimal number of type T: blanks around it, an optional
// sign, then digits only, and within T's range. Anything else is no number.
template <typename T>
std::optional<T> ParseNumber(std::string_view text)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > static_cast<std::int64_t>(std::numeric_limits<T>::max()) + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(value);
}

// "as Integer" and "as Long" of the protocol.
inline std::optional<std::int16_t> AsInteger(std::string_view text)
{
    return ParseNumber<std::int16_t>(text);
}
inline std::optional<std::int32_t> AsLong(std::string_view text)
{
    return ParseNumber<std::int32_t>(text);
}

// "true unless F": false only for exactly "F".
inline bool TrueUnlessF(std::string_view text)
{
    return text != "F";
}

} // namespace toc
