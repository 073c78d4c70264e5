#pragma once
// Makers of small PNG files for the decoders' tests: a picture of random RGBA (or RGB) pixels, filtered row by row
// as asked, compressed, cut into image data chunks, with chunks and damage as a case needs.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace test_pngs {

inline void PutBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    chunk += body;
    PutBigEndian(chunk, static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return chunk;
}

inline std::string Compress(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                        static_cast<uLong>(raw.size()), 9),
              Z_OK);
    out.resize(size);
    return out;
}

inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The rows of an RGBA picture, each behind its filter byte and filtered with it (unknown filters leave the bytes).
inline std::string Filter(const std::vector<std::uint8_t>& rgba, int width, int height,
                          const std::function<int(int)>& of) {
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

inline std::vector<std::uint8_t> Pixels(const PngParts& parts, int seed) {
    // Few distinct values make the Paeth predictor's ties common; alpha varies as well.
    std::mt19937 random(static_cast<unsigned>(seed));
    const int channels = parts.colourType == 2 ? 3 : 4;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(parts.width * parts.height * channels));
    const std::uint8_t values[] = {0, 1, 2, 127, 128, 254, 255};
    for (std::uint8_t& b : bytes) b = seed % 2 ? values[random() % 7] : static_cast<std::uint8_t>(random());
    return bytes;
}

inline std::string MakePng(const PngParts& parts, int seed) {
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

} // namespace test_pngs
