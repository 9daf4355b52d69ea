/// @file
/// The control's picture, which also gives the control its size.
#pragma once

#include <cstdint>
#include <vector>

namespace toc {

/// The control's picture: a 24-bit colour bitmap, rows top to bottom, three
/// bytes (red, green, blue) per pixel. The control's size is the picture's.
struct SockLogo {
    /// The width in pixels.
    int Width = 0;
    /// The height in pixels.
    int Height = 0;
    /// Width × Height pixels, row by row from the top, each three bytes: red,
    /// green, blue.
    std::vector<std::uint8_t> Pixels;
};

/// The control's own 137 x 49 logo.
/// @return A new picture of the logo, 137 pixels wide and 49 high.
SockLogo MakeSockLogo();

} // namespace toc
