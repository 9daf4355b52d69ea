#pragma once

#include <cstdint>
#include <vector>

namespace toc {

// The control's picture: a 24-bit colour bitmap, rows top to bottom, three
// bytes (red, green, blue) per pixel. The control's size is the picture's.
struct SockLogo {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

// The control's own 137 x 49 logo.
SockLogo MakeSockLogo();

} // namespace toc
