#include <zemtocsock/SockLogo.h>

namespace toc {

SockLogo MakeSockLogo()
{
    // A plain drawing: a dark teal field with a lighter band and border, so
    // the control is recognisable if a host ever shows it.
    SockLogo logo;
    logo.Width = 137;
    logo.Height = 49;
    const auto width = static_cast<std::size_t>(logo.Width);
    logo.Pixels.resize(width * static_cast<std::size_t>(logo.Height) * 3);
    for (int y = 0; y < logo.Height; ++y) {
        for (int x = 0; x < logo.Width; ++x) {
            const bool border = x == 0 || y == 0 || x == logo.Width - 1 || y == logo.Height - 1;
            const bool band = y >= 18 && y < 31;
            std::uint8_t* px = &logo.Pixels[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3];
            px[0] = 0;
            px[1] = border ? 64 : band ? 192 : 128;
            px[2] = border ? 64 : band ? 192 : 128;
        }
    }
    return logo;
}

} // namespace toc
