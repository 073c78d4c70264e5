// The quick road for plain 8-bit RGBA PNGs gives exactly the general road's pixels, and refuses every file it does
// not take exactly as the general road does, which then decides.

#include "platform/engine/PictureFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

void PutBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    chunk += body;
    PutBigEndian(chunk, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return chunk;
}

std::string Compress(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                        static_cast<uLong>(raw.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The rows of an RGBA picture, each behind its filter byte and filtered with it (unknown filters leave the bytes).
std::string Filter(const std::vector<std::uint8_t>& rgba, int width, int height, const std::function<int(int)>& of) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::string out;
    for (int y = 0; y < height; ++y) {
        const int filter = of(y);
        out.push_back(static_cast<char>(filter));
        const std::uint8_t* row = rgba.data() + y * rowBytes;
        const std::uint8_t* up = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
            const int predictors[] = {0, a, b, (a + b) / 2, Paeth(a, b, c)};
            const int predictor = filter >= 0 && filter <= 4 ? predictors[filter] : 0;
            out.push_back(static_cast<char>((row[i] - predictor) & 0xFF));
        }
    }
    return out;
}

// What goes into a test file; each case changes some of it.
struct PngParts {
    int width = 7, height = 6;
    int colourType = 6, interlace = 0;
    std::string beforeData;       // chunks between the header and the image data
    std::string between;          // a chunk between the image data's pieces
    int pieces = 1;               // image data chunks
    std::function<int(int)> filterOf = [](int y) { return y % 5; };
    std::function<void(std::string&)> changeStream = [](std::string&) {};
    bool breakDataChecksum = false;
    bool end = true;
};

std::vector<std::uint8_t> Pixels(const PngParts& parts, int seed) {
    // Few distinct values make the Paeth predictor's ties common; alpha varies as well.
    std::mt19937 random(static_cast<unsigned>(seed));
    const int channels = parts.colourType == 2 ? 3 : 4;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(parts.width * parts.height * channels));
    const std::uint8_t values[] = {0, 1, 2, 127, 128, 254, 255};
    for (std::uint8_t& b : bytes) b = seed % 2 ? values[random() % 7] : static_cast<std::uint8_t>(random());
    return bytes;
}

std::string MakePng(const PngParts& parts, int seed) {
    std::string ihdr;
    PutBigEndian(ihdr, static_cast<std::uint32_t>(parts.width));
    PutBigEndian(ihdr, static_cast<std::uint32_t>(parts.height));
    ihdr += std::string{8, static_cast<char>(parts.colourType), 0, 0, static_cast<char>(parts.interlace)};
    std::vector<std::uint8_t> pixels = Pixels(parts, seed);
    std::string raw;
    if (parts.colourType == 2) {
        // Rows of RGB pixels, unfiltered.
        const std::size_t rowBytes = static_cast<std::size_t>(parts.width) * 3;
        for (int y = 0; y < parts.height; ++y)
            raw += '\0' + std::string(reinterpret_cast<const char*>(pixels.data()) + y * rowBytes, rowBytes);
    } else {
        raw = Filter(pixels, parts.width, parts.height, parts.filterOf);
    }
    std::string stream = Compress(raw);
    parts.changeStream(stream);
    std::string png("\x89PNG\r\n\x1A\n", 8);
    png += Chunk("IHDR", ihdr) + parts.beforeData;
    const std::size_t piece = stream.size() / static_cast<std::size_t>(parts.pieces) + 1;
    for (int i = 0; i < parts.pieces; ++i) {
        std::string idat = Chunk("IDAT", stream.substr(std::min(stream.size(), i * piece), piece));
        if (parts.breakDataChecksum) idat.back() ^= 1;
        png += idat;
        if (i == 0) png += parts.between;
    }
    if (parts.end) png += Chunk("IEND", "");
    return png;
}

TEST(PictureFileTest, TheQuickRoadGivesTheGeneralRoadsPixelsOrLeavesTheFileToIt) {
    const std::string gamma("\0\0\xB1\x8F", 4);
    struct Case {
        const char* name;
        std::function<void(PngParts&)> change;
        bool quick; // whether the quick road takes the file
    } const cases[] = {
        {"every filter in turn", [](PngParts&) {}, true},
        {"Paeth throughout", [](PngParts& p) { p.filterOf = [](int) { return 4; }; }, true},
        {"average throughout", [](PngParts& p) { p.filterOf = [](int) { return 3; }; }, true},
        {"one pixel", [](PngParts& p) { p.width = p.height = 1; }, true},
        {"image data in three chunks", [](PngParts& p) { p.pieces = 3; }, true},
        {"a text chunk", [](PngParts& p) { p.beforeData = Chunk("tEXt", std::string("Title\0x", 7)); }, true},
        {"image data split by another chunk",
         [](PngParts& p) {
             p.pieces = 2;
             p.between = Chunk("tEXt", std::string("Title\0x", 7));
         },
         false},
        {"a chunk type that is not letters", [](PngParts& p) { p.beforeData = Chunk("t3Xt", "x"); }, false},
        {"a gamma chunk", [&](PngParts& p) { p.beforeData = Chunk("gAMA", gamma); }, false},
        {"a transparency chunk", [](PngParts& p) { p.beforeData = Chunk("tRNS", std::string(6, '\0')); }, false},
        {"RGB samples", [](PngParts& p) { p.colourType = 2; }, false},
        {"interlaced", [](PngParts& p) { p.interlace = 1; }, false},
        {"an unknown filter", [](PngParts& p) { p.filterOf = [](int y) { return y == 2 ? 5 : 0; }; }, false},
        {"a damaged image data checksum", [](PngParts& p) { p.breakDataChecksum = true; }, false},
        {"a damaged stream checksum", [](PngParts& p) { p.changeStream = [](std::string& s) { s.back() ^= 1; }; },
         false},
        {"a short stream", [](PngParts& p) { p.changeStream = [](std::string& s) { s.resize(s.size() - 9); }; },
         false},
        {"bytes after the stream", [](PngParts& p) { p.changeStream = [](std::string& s) { s += "xyz"; }; }, false},
        {"more rows than the header says",
         [](PngParts& p) {
             const std::size_t rows = static_cast<std::size_t>(p.height) + 1, rowBytes = 1 + 4 * p.width;
             p.changeStream = [=](std::string& s) { s = Compress(std::string(rows * rowBytes, '\0')); };
         },
         false},
        {"no end chunk", [](PngParts& p) { p.end = false; }, false},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            PngParts parts;
            c.change(parts);
            const std::string png = MakePng(parts, seed);
            TextureData quick, general, chosen;
            EXPECT_EQ(picture_file::DecodePlainPng(png.data(), png.size(), quick), c.quick);
            const bool generalOk = picture_file::DecodeGeneral(png.data(), png.size(), general);
            EXPECT_EQ(picture_file::Decode(png.data(), png.size(), chosen), generalOk);
            EXPECT_EQ(chosen.pixels, general.pixels);
            EXPECT_EQ(chosen.width, general.width);
            EXPECT_EQ(chosen.height, general.height);
            if (c.quick) {
                ASSERT_TRUE(generalOk);
                EXPECT_EQ(quick.pixels, general.pixels);
                EXPECT_EQ(quick.width, parts.width);
                EXPECT_EQ(quick.height, parts.height);
            } else {
                EXPECT_TRUE(quick.pixels.empty());
            }
        }
    }
}

TEST(PictureFileTest, ThePixelsAreTheFilesColoursInTheTexturesOrder) {
    // One pixel of R 0x11, G 0x22, B 0x33, A 0x44 reads 0x44112233 (bytes B, G, R, A in memory).
    std::string ihdr;
    PutBigEndian(ihdr, 1);
    PutBigEndian(ihdr, 1);
    ihdr += std::string{8, 6, 0, 0, 0};
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) +
          Chunk("IDAT", Compress(std::string("\0\x11\x22\x33\x44", 5))) + Chunk("IEND", "");
    TextureData out;
    ASSERT_TRUE(picture_file::DecodePlainPng(png.data(), png.size(), out));
    EXPECT_EQ(out.pixels, std::vector<std::uint32_t>{0x44112233u});
}

} // namespace
