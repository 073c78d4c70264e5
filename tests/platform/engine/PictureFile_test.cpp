// The one PNG decoder: the colours the file stores whatever its layout and colour chunks, interlaced rows in their
// places, the same answer (pixels or reason) for a whole file and for its bytes arriving in any pieces, streams that
// libpng refuses refused on every road, and hostile files refused quickly, cheaply and with a reason.

#include "platform/engine/PictureFile.h"
#include "platform/engine/PngDecoder.h"
#include "TestPngs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace test_pngs;

// Reads two hex digits at a time into one byte, so "0d" gives 13; a lone digit left at the end is
// dropped, because the loop needs a pair.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Builds the signature and header chunk only, so each case adds its own image data and end chunk.
// The five bytes after the sides are depth, colour type, compression method 0, filter method 0 and
// the interlace method.
std::string Header(std::uint32_t width, std::uint32_t height, int depth = 8, int colourType = 6, int interlace = 0) {
    std::string ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlace)};
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr);
}

// The file through the decoder in random pieces (of 1 byte to three of its blocks), as a reader hands them over.
bool DecodeInPieces(const std::string& file, unsigned seed, TextureData& out, std::string& why) {
    // A fixed seed makes each run split the file the same way, so a failure repeats.
    std::mt19937 random(seed);
    // The decoder is told the whole file's size before any piece arrives.
    picture_file::PngDecoder decoder(file.size());
    for (std::size_t at = 0; at < file.size();) {
        // One piece in four is at most 16 bytes, so chunk lengths, types and checksums get cut
        // mid-field; the rest run up to three of the decoder's blocks, so pieces cross block
        // bounds.
        const std::size_t most = random() % 4 == 0 ? 16 : 3 * picture_file::PngDecoder::BLOCK;
        // The count is 1 to `most`: with `most` 16 and a draw of 35 it is 1 + 35 % 16 = 4. The min
        // keeps the last piece inside the file.
        const std::size_t count = std::min(file.size() - at, 1 + random() % most);
        decoder.Feed(file.data() + at, count);
        at += count;
    }
    // The answer comes only from Finish, once every byte has been fed.
    return decoder.Finish(out, why, file.data());
}

// The file decoded whole and in pieces split three ways: one answer. Returns the whole decode's.
bool DecodeEveryWay(const std::string& file, TextureData& out, std::string& why) {
    // The whole-file decode with its reason is the answer each split decode must match.
    const bool ok = picture_file::Decode(file.data(), file.size(), out, &why);
    // Three seeds give three different splittings of the same file.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("in pieces, seed " + std::to_string(seed));
        TextureData pieces;
        std::string piecesWhy;
        EXPECT_EQ(DecodeInPieces(file, seed, pieces, piecesWhy), ok);
        // The reason must match word for word, so a refusal met in pieces must be worded as the
        // whole decode words it.
        EXPECT_EQ(piecesWhy, why);
        EXPECT_EQ(pieces.width, out.width);
        EXPECT_EQ(pieces.height, out.height);
        // Compared with == inside EXPECT_TRUE, so a mismatch on a picture of millions of pixels
        // reports one false instead of printing both vectors.
        EXPECT_TRUE(pieces.pixels == out.pixels);
    }
    return ok;
}

// One row of samples as stored, behind filter byte 0, big-endian for 16-bit samples.
std::string Row(const std::vector<unsigned>& samples, int depth) {
    // Each row opens with filter byte 0, which leaves the samples as they are.
    std::string row(1, '\0');
    if (depth == 16) {
        // High byte first, so 0x8012 is stored as 0x80 then 0x12.
        for (unsigned s : samples) row += {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
    } else if (depth == 8) {
        for (unsigned s : samples) row.push_back(static_cast<char>(s));
    } else {
        // Depths below 8 pack samples from the high bits down: at depth 1, samples {1, 0, 1} give
        // 0b101 after three bits.
        unsigned bits = 0, byte = 0;
        for (unsigned s : samples) {
            byte = (byte << depth) | s;
            bits += static_cast<unsigned>(depth);
            if (bits == 8) row.push_back(static_cast<char>(byte)), bits = 0, byte = 0;
        }
        // A part-filled last byte is shifted up and padded with zero bits: the 0b101 above becomes
        // 0xA0.
        if (bits > 0) row.push_back(static_cast<char>(byte << (8 - bits)));
    }
    return row;
}

// A one-row picture `pixels` wide; `chunks` go between the header and the image data, where colour
// and palette chunks belong.
std::string OneRowPng(int depth, int colourType, const std::vector<unsigned>& samples, int pixels,
                      const std::string& chunks) {
    return Header(static_cast<std::uint32_t>(pixels), 1, depth, colourType) + chunks +
           Chunk("IDAT", Compress(Row(samples, depth))) + Chunk("IEND", "");
}

TEST(PictureFileTest, PixelsAreTheColoursTheFileStores) {
    // gAMA payloads, each named for the gamma it stores.
    const std::string gamma10("\0\x01\x86\xA0", 4), gamma045("\0\0\xB1\x8F", 4);
    std::string chrm;
    // Eight big-endian values, as a cHRM chunk holds them.
    for (std::uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) PutBigEndian(chrm, v);
    // An iCCP payload: a profile name, its terminating zero, compression method 0, then the
    // compressed profile bytes.
    const std::string iccp = std::string("Profile\0\0", 9) + Compress(std::string(200, '\x11'));
    const std::string rgba8 = "rgba";
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::uint32_t> pixels; // 0xAARRGGBB
    } const cases[] = {
        {"8-bit RGBA", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, ""), {0x998040C8}},
        {"8-bit RGBA, gamma 1.0", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, Chunk("gAMA", gamma10)), {0x998040C8}},
        {"8-bit RGBA, gamma 0.45455", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, Chunk("gAMA", gamma045)),
         {0x998040C8}},
        {"8-bit RGBA, chromaticities", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, Chunk("cHRM", chrm)), {0x998040C8}},
        {"8-bit RGBA, a colour profile", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, Chunk("iCCP", iccp)),
         {0x998040C8}},
        {"8-bit RGBA, sRGB", OneRowPng(8, 6, {128, 64, 200, 0x99}, 1, Chunk("sRGB", std::string(1, '\0'))),
         {0x998040C8}},
        {"8-bit RGB, significant bits 5 6 5", OneRowPng(8, 2, {128, 64, 200}, 1, Chunk("sBIT", "\x05\x06\x05")),
         {0xFF8040C8}},
        {"16-bit RGB", OneRowPng(16, 2, {0x8012, 0x40FF, 0xC801}, 1, ""), {0xFF8040C8}},
        {"16-bit RGB, gamma 1.0", OneRowPng(16, 2, {0x8012, 0x40FF, 0xC801}, 1, Chunk("gAMA", gamma10)),
         {0xFF8040C8}},
        {"16-bit RGBA", OneRowPng(16, 6, {0x8012, 0x40FF, 0xC801, 0x99AB}, 1, ""), {0x998040C8}},
        {"16-bit RGBA, gamma 0.45455 and sRGB",
         OneRowPng(16, 6, {0x8012, 0x40FF, 0xC801, 0x99AB}, 1, Chunk("gAMA", gamma045) + Chunk("sRGB", "\x01")),
         {0x998040C8}},
        {"16-bit grey", OneRowPng(16, 0, {0x8080, 0x00FF}, 2, ""), {0xFF808080, 0xFF000000}},
        {"16-bit grey and alpha", OneRowPng(16, 4, {0x8080, 0x40FF}, 1, ""), {0x40808080}},
        {"16-bit RGB, a transparent colour",
         OneRowPng(16, 2, {0x8012, 0x40FF, 0xC801, 0x8012, 0x40FF, 0xC802}, 2,
                   Chunk("tRNS", std::string("\x80\x12\x40\xFF\xC8\x01", 6))),
         {0x008040C8, 0xFF8040C8}},
        {"8-bit grey, a transparent grey", OneRowPng(8, 0, {128, 64}, 2, Chunk("tRNS", std::string("\0\x80", 2))),
         {0x00808080, 0xFF404040}},
        {"1-bit grey", OneRowPng(1, 0, {1, 0, 1}, 3, ""), {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"8-bit palette, transparency for two entries",
         OneRowPng(8, 3, {0, 1, 2}, 3,
                   Chunk("PLTE", std::string("\x80\x40\xC8\x01\x02\x03\xFF\x00\x10", 9)) +
                       Chunk("tRNS", std::string("\x00\x80", 2))),
         {0x008040C8, 0x80010203, 0xFFFF0010}},
        {"2-bit palette, gamma 1.0",
         OneRowPng(2, 3, {2, 0}, 2,
                   Chunk("gAMA", gamma10) + Chunk("PLTE", std::string("\x80\x40\xC8\x01\x02\x03\xFF\x00\x10", 9))),
         {0xFFFF0010, 0xFF8040C8}},
    };
    // Every case must decode the same whole and in pieces, and give the stored colours: the colour
    // chunks change nothing, 16-bit samples keep their high byte (0x8012 gives 0x80), and only a
    // pixel exactly matching tRNS, or a palette entry that tRNS covers, gets a lower alpha.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureData out;
        std::string why;
        ASSERT_TRUE(DecodeEveryWay(c.file, out, why)) << why;
        EXPECT_EQ(out.pixels, c.pixels);
        EXPECT_EQ(out.height, 1);
    }
}

// The rows of a picture of `channels` samples of `depth` bits a pixel, stored whole or in the seven passes.
std::string Raw(const std::vector<unsigned>& samples, int width, int height, int channels, int depth,
                bool interlaced) {
    // Collects row y's pixels from column x0 in steps of dx, all channels of each, and stores them
    // as one filtered row.
    auto rowOf = [&](int y, int x0, int dx) {
        std::vector<unsigned> row;
        for (int x = x0; x < width; x += dx)
            for (int c = 0; c < channels; ++c)
                row.push_back(samples[static_cast<std::size_t>((y * width + x) * channels + c)]);
        return Row(row, depth);
    };
    std::string raw;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) raw += rowOf(y, 0, 1);
        return raw;
    }
    // The seven interlace passes as {first column, column step, first row, row step}.
    const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                              {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    // A pass with no column in the picture is skipped whole, since such a pass stores no rows, not
    // even filter bytes; a pass with no row in it is skipped by the row loop itself. A 1 x 1
    // picture keeps only the first pass.
    for (const auto& p : passes)
        if (width > p[0])
            for (int y = p[2]; y < height; y += p[3]) raw += rowOf(y, p[0], p[1]);
    return raw;
}

// The cases include pictures too small to fill every pass (1 x 1, 5 x 1, 1 x 9), where empty
// passes must be stepped over.
TEST(PictureFileTest, InterlacedRowsComeOutInTheirPlaces) {
    struct Case {
        int width, height, depth, colourType, channels;
    } const cases[] = {
        {8, 8, 16, 4, 2}, {8, 8, 16, 6, 4}, {13, 11, 16, 6, 4}, {13, 11, 16, 4, 2},
        {8, 8, 8, 6, 4},  {1, 1, 16, 6, 4}, {5, 1, 16, 4, 2},   {1, 9, 8, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.depth) +
                     "-bit, colour type " + std::to_string(c.colourType));
        // Seeded by the picture's size, so cases differ from each other but each repeats run to
        // run.
        std::mt19937 random(static_cast<unsigned>(c.width * 100 + c.height));
        std::vector<unsigned> samples(static_cast<std::size_t>(c.width * c.height * c.channels));
        // Each sample is kept within its depth, below 1 << depth.
        for (unsigned& s : samples) s = random() % (1u << c.depth);
        // The stored values: the high byte of each sample; grey for all three colours.
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(c.channels)) {
            // The high byte of a 16-bit sample, or the sample itself at 8 bits. With two channels
            // (grey and alpha) the grey is copied to red, green and blue; the alpha is always the
            // last channel.
            auto high = [&](std::size_t k) { return c.depth == 16 ? samples[k] >> 8 : samples[k]; };
            const unsigned r = high(i), g = c.channels == 2 ? r : high(i + 1), b = c.channels == 2 ? r : high(i + 2);
            const unsigned a = high(i + static_cast<std::size_t>(c.channels) - 1);
            expected.push_back(a << 24 | r << 16 | g << 8 | b);
        }
        // The same samples stored whole and interlaced must give the same pixels.
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
            // The bool passes as interlace method 0 or 1.
            const std::string png = Header(static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height),
                                           c.depth, c.colourType, interlaced) +
                                    Chunk("IDAT", Compress(Raw(samples, c.width, c.height, c.channels, c.depth,
                                                               interlaced))) +
                                    Chunk("IEND", "");
            TextureData out;
            std::string why;
            ASSERT_TRUE(DecodeEveryWay(png, out, why)) << why;
            EXPECT_EQ(out.pixels, expected);
        }
    }
}

// A zlib stream whose header declares the smallest window, 256 bytes, and whose copies reach rows back.
std::string FarWindowPng(int width, int height) {
    // Rows with y % 4 of 0 or 1 are random; rows 2 and 3 of each four repeat the row two above. At
    // 300 wide, a filtered row is 1 + 1200 bytes, so the compressor's copies reach 2402 bytes
    // back, far past the window the rewritten header claims.
    std::mt19937 random(5);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * width * 4 + x);
            rgba[at] = y % 4 < 2 ? static_cast<std::uint8_t>(random()) : rgba[at - static_cast<std::size_t>(width * 8)];
        }
    // Every row gets filter 0.
    std::string stream = Compress(Filter(rgba, width, height, [](int) { return 0; }));
    // 0x08 is deflate with the smallest window; 0x1D makes the two header bytes a multiple of 31,
    // as zlib checks: 0x081D is 2077, which is 31 x 67.
    stream[0] = 0x08; // deflate, a 256-byte window
    stream[1] = 0x1D; // the header's check
    std::string idat;
    // Spread over IDAT chunks of 20000 bytes, so the stream crosses chunks as well as the
    // decoder's blocks.
    const std::size_t piece = 20000;
    for (std::size_t at = 0; at < stream.size(); at += piece) idat += Chunk("IDAT", stream.substr(at, piece));
    return Header(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)) + idat + Chunk("IEND", "");
}

// Each stream inflates under a larger window but breaks the rules its own header or code tables
// set, so every road must refuse it with zlib's own words.
TEST(PictureFileTest, StreamsThatLibpngRefusesAreRefusedOnEveryRoad) {
    // The reason names what zlib found, not the checksum libpng's progressive reader words every data error as.
    struct Case {
        const char* name;
        std::string file;
        const char* why;
    } const cases[] = {
        {"a 256-byte window with copies reaching further back",
         FromHex("89504e470d0a1a0a0000000d49484452000000100000000708060000000120cd42000000144944415408d763707472766118"
                 "05030c288d050018f9021528b7863c0000000049454e44ae426082"),
         "its image data does not inflate: zlib: invalid distance too far back"},
        {"a 256-byte window with copies reaching rows back, over many blocks", FarWindowPng(300, 300),
         "its image data does not inflate: zlib: invalid distance too far back"},
        {"length symbol 286 in a fixed-code block",
         FromHex("89504e470d0a1a0a0000000d494844520000004100000001080600000081afc3290000000c4944415478016370741a0300"
                 "2d93430876a579990000000049454e44ae426082"),
         "its image data does not inflate: zlib: invalid literal/length code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureData out;
        std::string why;
        EXPECT_FALSE(DecodeEveryWay(c.file, out, why));
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_EQ(why, c.why);
        // The reason must not be a checksum complaint.
        EXPECT_EQ(why.find("ADLER32"), std::string::npos) << why;
    }
    // The many-block case must span more than two blocks, so the far copies are met after block
    // bounds when fed in pieces.
    ASSERT_GT(cases[1].file.size(), 2 * picture_file::PngDecoder::BLOCK);
    // A small window whose copies stay within it is fine.
    PngParts parts;
    parts.width = parts.height = 40;
    // Inflates MakePng's stream, 40 rows of 1 + 160 bytes, and deflates it again with a 512-byte
    // window (windowBits 9), so every copy stays within what the header declares.
    parts.changeStream = [](std::string& stream) {
        std::string raw(40 * (1 + 40 * 4), '\0');
        uLongf rawSize = static_cast<uLongf>(raw.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                             reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size())),
                  Z_OK);
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 9, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::string out(deflateBound(&z, rawSize), '\0');
        z.next_in = reinterpret_cast<Bytef*>(raw.data());
        z.avail_in = static_cast<uInt>(rawSize);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(z.total_out);
        deflateEnd(&z);
        stream = out;
    };
    const std::string png = MakePng(parts, 2);
    // Byte 41 is the stream's first byte when the image data follows the header at once: 8
    // signature bytes, 25 of header chunk, 8 of IDAT length and type. Its high four bits of 1 mean
    // a window of 2 ^ (1 + 8) = 512.
    ASSERT_EQ(static_cast<unsigned char>(png[41]) >> 4, 1) << "a 512-byte window";
    TextureData out;
    std::string why;
    ASSERT_TRUE(DecodeEveryWay(png, out, why)) << why;
    // 40 x 40 = 1600 pixels.
    EXPECT_EQ(out.pixels.size(), 1600u);
}

// The picture's RGBA bytes as pixels 0xAARRGGBB.
std::vector<std::uint32_t> Expected(const PngParts& parts, int seed) {
    // Reorders each pixel's RGBA bytes: R 0x10, G 0x20, B 0x30, A 0x40 give 0x40102030.
    const std::vector<std::uint8_t> rgba = Pixels(parts, seed);
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        out.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                      std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
    return out;
}

TEST(PictureFileTest, EveryFileHasOneAnswerOnEveryRoad) {
    // Inserted before the file's last 12 bytes, the end chunk of zero-length data (length, type
    // and checksum), so the text chunk comes after the image data.
    const std::string after = Chunk("tEXt", std::string("Title\0x", 7));
    struct Case {
        const char* name;
        std::function<void(PngParts&)> change;
        std::function<void(std::string&)> changeFile;
        bool decodes;
    } const cases[] = {
        {"every filter in turn", [](PngParts&) {}, [](std::string&) {}, true},
        {"Paeth throughout", [](PngParts& p) { p.filterOf = [](int) { return 4; }; }, [](std::string&) {}, true},
        {"one pixel", [](PngParts& p) { p.width = p.height = 1; }, [](std::string&) {}, true},
        {"image data in three chunks", [](PngParts& p) { p.pieces = 3; }, [](std::string&) {}, true},
        {"image data split by a text chunk",
         [](PngParts& p) {
             p.pieces = 2;
             p.between = Chunk("tEXt", std::string("Title\0x", 7));
         },
         [](std::string&) {}, false},
        {"a chunk type that is not letters", [](PngParts& p) { p.beforeData = Chunk("t3Xt", "x"); },
         [](std::string&) {}, false},
        {"an unknown critical chunk", [](PngParts& p) { p.beforeData = Chunk("XYZW", "x"); }, [](std::string&) {},
         false},
        {"an unknown filter", [](PngParts& p) { p.filterOf = [](int y) { return y == 2 ? 5 : 0; }; },
         [](std::string&) {}, false},
        {"a damaged image data checksum", [](PngParts& p) { p.breakDataChecksum = true; }, [](std::string&) {}, false},
        {"an invalid block type at the stream's start",
         [](PngParts& p) { p.changeStream = [](std::string& s) { s[2] = static_cast<char>(s[2] | 0x06); }; },
         [](std::string&) {}, false},
        {"a short stream", [](PngParts& p) { p.changeStream = [](std::string& s) { s.resize(s.size() / 2); }; },
         [](std::string&) {}, false},
        // The chunks' own checksums cover the compressed bytes; the stream's checksum of the inflated bytes is not
        // looked at (as web browsers do), which takes about a fifth off a decode.
        {"a wrong checksum of the inflated bytes at the stream's end",
         [](PngParts& p) { p.changeStream = [](std::string& s) { s.back() = static_cast<char>(s.back() ^ 0x5A); }; },
         [](std::string&) {}, true},
        // Data past the last row is not read (libpng's own answer).
        {"more rows than the header says",
         [](PngParts& p) {
             // A row of 8-bit RGBA, MakePng's default layout, behind its filter byte.
             const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(p.width);
             const std::size_t size = rowBytes * static_cast<std::size_t>(p.height);
             p.changeStream = [=](std::string& s) {
                 std::string raw(size, '\0');
                 uLongf rawSize = static_cast<uLongf>(size);
                 ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                      reinterpret_cast<const Bytef*>(s.data()), static_cast<uLong>(s.size())),
                           Z_OK);
                 // One extra row of zeros, filter 0, past the header's last row.
                 s = Compress(raw + std::string(rowBytes, '\0'));
             };
         },
         [](std::string&) {}, true},
        // The chunks after the image data: the end chunk must come whole and intact; what follows it is not read.
        {"a text chunk after the image data", [](PngParts&) {},
         [&](std::string& f) { f.insert(f.size() - 12, after); }, true},
        {"bytes after the end chunk", [](PngParts&) {}, [](std::string& f) { f += "trailing bytes"; }, true},
        {"no end chunk", [](PngParts& p) { p.end = false; }, [](std::string&) {}, false},
        {"an end chunk with a damaged checksum", [](PngParts&) {}, [](std::string& f) { f.back() ^= 1; }, false},
        {"an end chunk whose length runs past the end", [](PngParts&) {}, [](std::string& f) { f[f.size() - 9] = 9; },
         false},
        {"an end chunk cut short", [](PngParts&) {}, [](std::string& f) { f.resize(f.size() - 2); }, false},
    };
    for (const Case& c : cases) {
        // Two seeds give two sets of pixels for each case.
        for (int seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            PngParts parts;
            c.change(parts);
            std::string png = MakePng(parts, seed);
            c.changeFile(png);
            TextureData out;
            std::string why;
            EXPECT_EQ(DecodeEveryWay(png, out, why), c.decodes) << why;
            if (c.decodes) {
                EXPECT_EQ(out.pixels, Expected(parts, seed));
                EXPECT_EQ(out.width, parts.width);
            } else {
                // A refusal always gives a reason and leaves no pixels.
                EXPECT_FALSE(why.empty());
                EXPECT_TRUE(out.pixels.empty());
            }
        }
    }
}

// What a decode cost, run in a child process that is killed after five seconds.
struct Cost {
    bool finished = false;
    double seconds = 0;
    // From ru_maxrss, which Linux counts in kilobytes.
    long peakKilobytes = 0; // the child's peak resident memory
};

// Runs `work` in a forked child, so that a decode's time and peak memory are its own and a hang
// can be killed.
Cost RunInChild(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips the copied process's exit handlers and stdio flushes, so the child does not
        // run the test runner's teardown or print twice.
        work();
        _exit(0);
    }
    Cost cost;
    int status = 0;
    rusage usage{};
    // Polls each millisecond without blocking; wait4 fills in the child's resource usage once it
    // has ended.
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            // Past five seconds the child is killed and then reaped by a blocking wait; the
            // returned Cost keeps finished false.
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return cost;
        }
        usleep(1000);
    }
    // Finished only on a normal exit with status 0, so a crash by signal also counts as not
    // finished.
    cost.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The time includes the fork and up to a millisecond of polling.
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.peakKilobytes = usage.ru_maxrss;
    return cost;
}

TEST(PictureFileTest, HostileFilesAreRefusedAtOnceOnEveryRoadWithAReason) {
    // One filter byte and one 8-bit RGBA pixel: the data of a 1 x 1 picture.
    const std::string small = Compress(std::string(5, '\0')); // one row of one pixel
    const std::string end = Chunk("IEND", "");
    // A legal picture of 16384 x 16384 one-bit grey pixels, all black: 33 KB of file, a gigabyte of pixels.
    const std::string hugeGrey = Header(16384, 16384, 1, 0) +
                                 Chunk("IDAT", Compress(std::string(std::size_t{16384} * (1 + 16384 / 8), '\0'))) +
                                 end;
    // With `why` null, any reason will do as long as there is one.
    struct Case {
        const char* name;
        std::string file;
        const char* why; // a part of the reason given
    };
    std::vector<Case> cases = {
        {"a gamma chunk running past the end",
         FromHex("89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61000000ce67414d41000186a032e896"
                 "5f000037ee7f7bfb454a51022b43df35"),
         "gAMA chunk of 206 bytes runs past the end"},
        {"16384 x 16384 one-bit grey", hugeGrey, "claims 16384 x 16384 pixels, more than the 16777216"},
        {"4097 x 4096", Header(4097, 4096) + Chunk("IDAT", small) + end, "more than the 16777216 a picture may"},
        {"1000 x 1000 in 9 bytes of image data",
         Header(1000, 1000) + Chunk("tEXt", std::string(5000, 'x')) + Chunk("IDAT", Compress("x")) + end,
         "claims 1000 x 1000 pixels, more than its 9 bytes of image data"},
        {"20000 x 20000", Header(20000, 20000) + Chunk("IDAT", small) + end, "claims 20000 x 20000 pixels, outside"},
        {"16385 x 1", Header(16385, 1) + Chunk("IDAT", small) + end, "outside 1 to 16384"},
        {"2^31 - 1 on a side", Header(0x7FFFFFFF, 0x7FFFFFFF) + Chunk("IDAT", small) + end, "outside"},
        {"2^32 - 1 on a side", Header(0xFFFFFFFFu, 0xFFFFFFFFu) + Chunk("IDAT", small) + end, "outside"},
        {"no width", Header(0, 5) + Chunk("IDAT", small) + end, "claims 0 x 5 pixels"},
        {"16-bit grey 4096 x 4096 in 2 KB", Header(4096, 4096, 16, 0) + Chunk("IDAT", std::string(2048, 'x')) + end,
         "more than a file of 2105 bytes can hold"},
        {"interlaced 4096 x 4096 in 1 KB", Header(4096, 4096, 8, 6, 1) + Chunk("IDAT", std::string(1024, 'x')) + end,
         "more than a file of"},
        {"an invalid depth", Header(4, 4, 3, 6) + Chunk("IDAT", small) + end, "no valid pixel layout"},
        {"no image data", Header(1, 1) + end, "no image data"},
        {"an empty image data run", Header(1, 1) + Chunk("IDAT", "") + Chunk("IDAT", "") + end, "no image data"},
        {"100000 empty image data chunks", [&] {
             std::string f = Header(1, 1);
             for (int i = 0; i < 100000; ++i) f += Chunk("IDAT", "");
             return f + end;
         }(), "no image data"},
        {"a header chunk cut short", Header(1, 1).substr(0, 30), "does not begin with a whole header"},
        {"a JPEG claiming 65000 x 65000",
         FromHex("ffd8ffe000104a46494600010100000100010000ffc0001108fde8fde803012200021101031101ffd9"),
         "claims 65000 x 65000 pixels, more than 16384"},
        {"a chunk length of 2^31", Header(1, 1) + std::string("\x80\0\0\0IDAT", 8) + small, "IDAT chunk of 2147483648"},
        // libpng's progressive reader leaves the type of the chunk after the last image data chunk unchecked.
        {"a chunk type of no letters after the image data",
         FromHex("89504e470d0a1a0a0000000d49484452000000010000000108000000003a7e9b550000000a49444154789c63a80700008100"
                 "80d394534a000000003c0000009bb998050000000049454e44ae426082"),
         "the chunk at byte 55 has an invalid chunk type"},
        {"a chunk type of no letters", Header(1, 1) + Chunk("tE#t", "x") + Chunk("IDAT", small) + end,
         "invalid chunk type"},
        {"a JPEG claiming 8192 x 4096",
         FromHex("ffd8ffe000104a46494600010100000100010000ffc0001108100020000301220002110103110"
                 "1ffd9"),
         "claims 8192 x 4096 pixels, more than the 16777216"},
    };
    // A picture cut inside each of its chunks: its header, a text chunk, a gamma chunk, each image data chunk and
    // its end chunk.
    PngParts parts;
    // Two image data chunks plus a text and a gamma chunk give every kind of chunk a place to be
    // cut.
    parts.pieces = 2;
    parts.beforeData = Chunk("tEXt", std::string("Title\0x", 7)) + Chunk("gAMA", std::string("\0\0\xB1\x8F", 4));
    const std::string whole = MakePng(parts, 1);
    // Walks the whole file chunk by chunk, from just past the 8-byte signature.
    for (std::size_t pos = 8; pos < whole.size();) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(whole[pos + i]);
        const std::string type = whole.substr(pos + 4, 4);
        // A cut 6 bytes in falls inside the chunk's length and type; a cut header is reported as
        // such, any other chunk as ending inside.
        cases.push_back({"cut inside its frame", whole.substr(0, pos + 6), type == "IHDR" ? "header" : "ends inside"});
        // Only a chunk with data can be cut halfway through it; any reason is accepted there.
        if (length > 0) cases.push_back({"cut inside its data", whole.substr(0, pos + 8 + length / 2), nullptr});
        std::string lying = whole;
        // The length's top byte of 0x10 claims at least 0x10000000 bytes, far past any of these
        // files.
        lying[pos] = '\x10'; // a length far past the end
        cases.push_back({"a length past the end", lying, type == "IHDR" ? "header" : "runs past the end"});
        // Steps over the chunk's length, type and checksum, 12 bytes, and its data.
        pos += length + 12;
    }
    // Each in well under a second and a few megabytes, beside a child that does nothing; then the answers.
    const Cost idle = RunInChild([] {});
    ASSERT_TRUE(idle.finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" (") + std::to_string(c.file.size()) + " bytes)");
        const Cost cost = RunInChild([&] {
            TextureData out;
            std::string why;
            // Decode without a reason, then in pieces for PNGs only, since the piecewise decoder
            // reads only PNG.
            picture_file::Decode(c.file.data(), c.file.size(), out);
            if (picture_file::IsPng(c.file.data(), c.file.size())) DecodeInPieces(c.file, 1, out, why);
        });
        EXPECT_TRUE(cost.finished) << "still decoding after five seconds";
        if (!cost.finished) continue;
        // Half a second and 8 MB (8 * 1024 kilobytes) above idle: the 16384 x 16384 grey file
        // alone would need a gigabyte of pixels, so it must be refused before anything is
        // allocated.
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakKilobytes - idle.peakKilobytes, 8 * 1024);

        TextureData out;
        std::string why;
        // The answers are checked in the parent, where expectations report; a PNG on every road,
        // any other file through Decode alone.
        if (picture_file::IsPng(c.file.data(), c.file.size())) {
            EXPECT_FALSE(DecodeEveryWay(c.file, out, why));
        } else {
            EXPECT_FALSE(picture_file::Decode(c.file.data(), c.file.size(), out, &why));
        }
        EXPECT_TRUE(out.pixels.empty());
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

// 4096 x 4096 is 16777216 pixels, exactly the bound, so the refusals above must stop just past it
// and not at it.
TEST(PictureFileTest, APictureAtTheBoundDecodes) {
    std::string raw;
    // Each row is filter byte 0 and 512 bytes of set bits: 4096 one-bit white pixels.
    for (int y = 0; y < 4096; ++y) raw += '\0' + std::string(4096 / 8, '\xFF');
    const std::string png = Header(4096, 4096, 1, 0) + Chunk("IDAT", Compress(raw)) + Chunk("IEND", "");
    TextureData out;
    std::string why;
    ASSERT_TRUE(picture_file::Decode(png.data(), png.size(), out, &why)) << why;
    EXPECT_EQ(out.pixels.size(), std::size_t{4096} * 4096);
    // Both corners white, so the first row and the last were both written.
    EXPECT_EQ(out.pixels.front(), 0xFFFFFFFFu);
    EXPECT_EQ(out.pixels.back(), 0xFFFFFFFFu);
}

} // namespace
