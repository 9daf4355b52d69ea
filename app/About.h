#pragma once

// What the program says about itself: in its caption, its credits and the
// profile it publishes at sign-on.
namespace echowell {

inline constexpr const char* kCaption = "Echowell 3.0";
inline constexpr const char* kAuthor = "Quenby";
inline constexpr const char* kHomePage = "https://echowell.example.org/";
inline constexpr const char* kDownload = "https://echowell.example.org/echowell-3.0.zip";

} // namespace echowell
