#pragma once

#include <array>
#include <string_view>

// The hosts the window offers and names at sign-on. They are configuration:
// change them here and nowhere else.
namespace echowell {

// The TOC2 server shown in the server box when the window opens.
inline constexpr std::string_view kDefaultTocHost = "toc.oscar.aol.com";

// The further TOC2 servers of the list, in the order the list shows them;
// the default host follows them as the last entry.
inline constexpr std::array<std::string_view, 21> kFurtherTocHosts = {
    "localhost",           "127.0.0.1",           "toc1.oscar.aol.com",  "toc2.oscar.aol.com",  "toc3.oscar.aol.com",
    "toc4.oscar.aol.com",  "toc5.oscar.aol.com",  "toc6.oscar.aol.com",  "toc7.oscar.aol.com",  "toc8.oscar.aol.com",
    "toc9.oscar.aol.com",  "toc10.oscar.aol.com", "toc11.oscar.aol.com", "toc12.oscar.aol.com", "toc13.oscar.aol.com",
    "toc14.oscar.aol.com", "toc15.oscar.aol.com", "toc16.oscar.aol.com", "toc17.oscar.aol.com", "toc18.oscar.aol.com",
    "toc19.oscar.aol.com",
};

// The TOC2 port shown in the port box when the window opens.
inline constexpr std::string_view kDefaultPort = "5190";

} // namespace echowell
