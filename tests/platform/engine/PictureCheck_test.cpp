// What a picture's first bytes say before a decoder sees it: the memory a PNG's decode is charged, read through the
// one header reader, and one pixel bound for every picture, whatever its format or road.

#include "platform/engine/PictureCheck.h"
#include "platform/engine/PngChunks.h"
#include "platform/engine/PngDecoder.h"
#include "support/EngineFixture.h"
#include "TestPngs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace test_pngs;

// The signature and header chunk of a PNG claiming this size, as a loader sees them before it reads the rest.
std::string Head(std::uint32_t width, std::uint32_t height, int depth = 8, int colourType = 6) {
    std::string ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr);
}

std::uint64_t Charged(const std::string& head) { return picture_file::DecodeBytes(head.data(), head.size()); }

// The decoder hands its pixels over without a copy: a picture is charged its pixels once, its rows and the zlib and
// staging buffers beside them, whatever its layout.
TEST(PictureCheckTest, ADecodeIsChargedItsPixelsOnceAndItsBuffers) {
    struct Case {
        std::uint32_t width, height;
        int depth, colourType;
    } const cases[] = {{4096, 4096, 8, 6}, {4096, 4096, 1, 0}, {16384, 1024, 16, 6}, {1, 1, 8, 2}, {1000, 700, 8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::uint64_t pixels = std::uint64_t{c.width} * c.height * 4;
        const std::uint64_t charged = Charged(Head(c.width, c.height, c.depth, c.colourType));
        EXPECT_GE(charged, pixels + picture_file::PngDecoder::BLOCK + 32 * 1024);
        EXPECT_LE(charged, pixels + std::uint64_t{c.width} * 32 + 256 * 1024);
    }
}

// A header the decode refuses at once costs nothing beyond the file; sizes that would wrap a 64-bit product are
// among them.
TEST(PictureCheckTest, AHeaderRefusedAtOnceIsChargedNothing) {
    const std::string cases[] = {Head(0xFFFFFFFFu, 0xFFFFFFFFu), Head(0x80000000u, 0x80000000u),
                                 Head(0x7FFFFFFF, 1), Head(4097, 4096), Head(16, 16, 3, 6), Head(0, 16),
                                 Head(16, 16).substr(0, 30), "\xFF\xD8\xFF\xE0 a JPEG"};
    for (const std::string& head : cases) EXPECT_EQ(Charged(head), 0u) << head.size() << " bytes";
}

// A JPEG is bound by the pixels a PNG is bound by, not by its sides alone; so is a texture made empty.
TEST(PictureCheckTest, EveryPictureKeepsOnePixelBound) {
    // A baseline frame claiming `height` x `width`.
    const auto jpeg = [](unsigned height, unsigned width) {
        std::string file("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
        for (unsigned v : {height, width}) file += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        return file + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
    };
    std::string why;
    EXPECT_TRUE(picture_file::CheckJpeg(jpeg(1024, 16384).data(), 27, why)) << why;
    EXPECT_TRUE(picture_file::CheckJpeg(jpeg(4096, 4096).data(), 27, why)) << why;
    EXPECT_FALSE(picture_file::CheckJpeg(jpeg(4096, 8192).data(), 27, why));
    EXPECT_EQ(why, "it claims 8192 x 4096 pixels, more than the 16777216 a picture may have");
    EXPECT_FALSE(picture_file::CheckJpeg(jpeg(1025, 16384).data(), 27, why));
}

class TextureBounds : public RecordingEngineTest {};

TEST_F(TextureBounds, ATextureMadeEmptyKeepsThePixelBoundOfPictures) {
    const HTEXTURE strip = engine->Texture_Create(16384, 1024);
    EXPECT_NE(strip, 0u) << "a strip as long as a side may be, within the pixels";
    engine->Texture_Free(strip);
    EXPECT_EQ(engine->Texture_Create(16384, 1025), 0u);
    EXPECT_EQ(engine->Texture_Create(8192, 8192), 0u);
    EXPECT_EQ(engine->Texture_Create(16385, 1), 0u);
}

} // namespace
