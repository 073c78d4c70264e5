// A particle image's size comes from the engine's one PNG header reader: a header the picture's decode would refuse
// reserves no room in the atlas.
#include "platform/particles/ParticleImage.h"

#include "../engine/TestPngs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace test_pngs;

// Builds the smallest PNG the reader can parse: the eight-byte signature, an IHDR with big-endian
// width and height, then bit depth, colour type and three zero bytes for compression, filter and
// interlace, one IDAT of the compressed raw rows, and an empty IEND.
std::string Png(std::uint32_t width, std::uint32_t height, int depth, int colourType, const std::string& raw) {
    std::string ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", Compress(raw)) +
           Chunk("IEND", "");
}

TEST(ParticleImageTest, TheSizeIsReadByTheEnginesHeaderReader) {
    int width = 0, height = 0;
    // The 24 bytes match 2 x 3 pixels of four bytes each, so EncodePng gets exactly one whole
    // image.
    const std::string grey(24, '\x7F');
    const std::string rgba = particles::EncodePng(2, 3, reinterpret_cast<const unsigned char*>(grey.data()));
    ASSERT_TRUE(particles::ReadPngSize(rgba, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    struct Case {
        const char* name;
        std::string file;
    } const cases[] = {
        {"4096 x 4096 in a few dozen bytes", Png(4096, 4096, 8, 6, std::string(4, '\0'))},
        {"a bit depth of 3", Png(4, 4, 3, 6, std::string(20, '\0'))},
        {"a palette of 16-bit samples", Png(4, 4, 16, 3, std::string(36, '\0'))},
        {"4097 wide", Png(4097, 1, 1, 0, std::string(514, '\0'))},
        {"a header cut short", rgba.substr(0, 30)},
    };
    // Only the header should cause each refusal. For example, a 1-bit grey row of 4097 pixels
    // needs 513 bytes plus a filter byte, which is the 514 given, so only the width fails. The
    // 30-byte cut ends inside the IHDR's CRC: 8 signature bytes, 8 for chunk length and type, then
    // 13 of data.
    for (const Case& c : cases) EXPECT_FALSE(particles::ReadPngSize(c.file, width, height)) << c.name;
}

} // namespace
