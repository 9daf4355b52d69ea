// The FLAP header and the frame cutter on their own, without a control or a
// socket: bytes in, header fields or whole frames out. The frames expected
// are written by the tests' own Frame, apart from the library's framing.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Flap.h"
#include "toc/Flap.h"

using testing_support::Frame;
using testing_support::Printable;
namespace flap = toc::flap;

namespace {

TEST(FlapHeader, PacksMarkerChannelSequenceAndLengthBigEndian)
{
    const struct {
        flap::Header Header;
        std::string Bytes;
    } cases[] = {
        {{flap::Channel::Data, 5, 14}, std::string("*\x02\x00\x05\x00\x0e", 6)},
        {{flap::Channel::SignOn, 0x1234, 0xABCD}, std::string("*\x01\x12\x34\xAB\xCD", 6)},
        {{flap::Channel::KeepAlive, 0xFFFF, 0}, std::string("*\x05\xFF\xFF\x00\x00", 6)},
        {{static_cast<flap::Channel>(255), 0, 0xFFFF}, std::string("*\xFF\x00\x00\xFF\xFF", 6)},
    };
    for (const auto& c : cases) {
        std::string bytes(flap::kHeaderSize, '\0');
        c.Header.Pack(bytes.data());
        EXPECT_EQ(Printable(bytes), Printable(c.Bytes));

        const flap::Header back = flap::Header::Unpack(c.Bytes);
        EXPECT_EQ(back.Channel, c.Header.Channel) << Printable(c.Bytes);
        EXPECT_EQ(back.Sequence, c.Header.Sequence) << Printable(c.Bytes);
        EXPECT_EQ(back.Length, c.Header.Length) << Printable(c.Bytes);
    }
}

TEST(FlapHeader, UnpacksWhatIsThereAndReadsMissingBytesAsZero)
{
    // The marker is not checked on the way in.
    const flap::Header header = flap::Header::Unpack(std::string("#\x03\x01\x02\x03\x04payload", 13));
    EXPECT_EQ(header.Channel, flap::Channel::Error);
    EXPECT_EQ(header.Sequence, 0x0102);
    EXPECT_EQ(header.Length, 0x0304);

    EXPECT_EQ(flap::Header::Unpack("").Length, 0);
    EXPECT_EQ(flap::Header::Unpack(std::string("*\x02\x00\x01\x07", 5)).Length, 0x0700);
    // However few bytes there are, a frame is never smaller than its header.
    for (std::size_t n = 0; n < flap::kHeaderSize; ++n)
        EXPECT_GT(flap::FrameSize(Frame(2, 0, "").substr(0, n)), n);
    EXPECT_EQ(flap::FrameSize(Frame(2, 0, "abc")), 9u);
}

// The frames the cutter hands out for some bytes, and how much they took.
struct Cut {
    std::vector<std::string> Frames;
    std::size_t Consumed = 0;
};

Cut CutAll(std::string_view bytes)
{
    Cut cut;
    flap::FrameCutter cutter(bytes);
    while (const auto frame = cutter.Next())
        cut.Frames.emplace_back(*frame);
    cut.Consumed = cutter.Consumed();
    EXPECT_EQ(cutter.Rest(), bytes.substr(cut.Consumed));
    return cut;
}

TEST(FrameCutter, CutsWholeFramesByTheirLengthFieldsAndLeavesTheRest)
{
    const std::string a = Frame(3, 1, "first");
    const std::string b = Frame(4, 2, "second frame");
    const std::string empty = Frame(2, 3, "");
    const std::string colons = Frame(2, 58, std::string(58, ':'));
    const std::string largest = Frame(2, 4, std::string(0xFFFF, 'x'));
    const struct {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Frames;
    } cases[] = {
        {"nothing", "", {}},
        {"one frame", a, {a}},
        {"two frames", a + b, {a, b}},
        {"an empty payload", empty + a, {empty, a}},
        {"colon bytes in the header", colons, {colons}},
        {"the largest frame", largest + a, {largest, a}},
        {"a frame and a half", a + b.substr(0, 9), {a}},
        {"a frame and a header", a + b.substr(0, 6), {a}},
        {"five bytes", a.substr(0, 5), {}},
    };
    for (const auto& c : cases) {
        const Cut cut = CutAll(c.Bytes);
        EXPECT_EQ(cut.Frames, c.Frames) << c.Name;
        std::size_t expected = 0;
        for (const auto& f : c.Frames)
            expected += f.size();
        EXPECT_EQ(cut.Consumed, expected) << c.Name;
    }
}

// Every prefix of a stream cuts to the whole frames it holds: a frame cut
// short is never handed out, and nothing after it either.
TEST(FrameCutter, EveryPrefixGivesOnlyTheFramesItHoldsWhole)
{
    const std::vector<std::string> frames = {Frame(1, 0, std::string("\0\0\0\1", 4)), Frame(2, 1, "SIGN_ON:TOC2.0"),
                                             Frame(5, 2, ""), Frame(2, 3, "IM_IN_ENC2:a:F:F:T: O :F:L:en:hi")};
    std::string stream;
    for (const auto& f : frames)
        stream += f;
    for (std::size_t n = 0; n <= stream.size(); ++n) {
        std::vector<std::string> whole;
        std::size_t end = 0;
        for (const auto& f : frames) {
            if (end + f.size() > n)
                break;
            whole.push_back(f);
            end += f.size();
        }
        const Cut cut = CutAll(std::string_view(stream).substr(0, n));
        EXPECT_EQ(cut.Frames, whole) << n;
        EXPECT_EQ(cut.Consumed, end) << n;
    }
}

TEST(FrameCutter, PayloadIsWhatFollowsTheHeader)
{
    EXPECT_EQ(flap::Payload(Frame(2, 0, "NICK:x")), "NICK:x");
    EXPECT_EQ(flap::Payload(Frame(2, 0, "")), "");
    EXPECT_EQ(flap::Payload("*\x02"), "");
}

} // namespace
