// Decoding a plain PNG while its bytes arrive takes exactly the files the quick road takes, gives its pixels, and
// never looks at a byte before it has arrived.

#include "platform/engine/ArrivingPng.h"

#include "platform/engine/PictureFile.h"
#include "tests/platform/engine/TestPngs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace test_pngs;

namespace {

// A file that arrives `step` bytes at a time into a buffer whose bytes not yet arrived are garbage, so a decoder
// that read ahead of its waits would see them. `endsAt` cuts the read short there (the read failed).
struct Arriving {
    // endsAt is clamped to the file size, so npos means the whole file arrives.
    Arriving(const std::string& file, std::size_t step, std::size_t endsAt = std::string::npos)
        : file(file), buffer(file.size(), 0xA5), step(step), endsAt(std::min(endsAt, file.size())) {}

    // Hands out bytes in step-sized pieces until count have arrived or the cut is reached; e.g.
    // step 7, count 10 copies bytes 0 to 13 and returns true, while endsAt 20 with count 33 stops
    // at 20 and returns false.
    bool WaitFor(std::size_t count) {
        // Requests must never go down: a decoder that waited for fewer bytes after more would fail
        // here.
        EXPECT_GE(count, asked) << "waits come in order";
        asked = count;
        while (arrived < count && arrived < endsAt) {
            const std::size_t next = std::min({arrived + step, endsAt});
            std::memcpy(buffer.data() + arrived, file.data() + arrived, next - arrived);
            arrived = next;
        }
        return count <= arrived;
    }

    // The decoder gets the whole buffer's size but may only trust bytes it has waited for; any
    // read past them sees the garbage fill.
    bool Decode(TextureData& out) {
        return picture_file::DecodePlainPngAsItArrives(buffer.data(), buffer.size(),
                                                       [this](std::size_t count) { return WaitFor(count); }, out);
    }

    std::string file;
    std::vector<std::uint8_t> buffer;
    std::size_t step, endsAt, arrived = 0, asked = 0;
};

struct Case {
    const char* name;
    std::function<void(PngParts&)> change;
};

} // namespace

// For every change, and for pieces of 1, 7 and 70000 bytes, the arriving decoder must agree with
// DecodePlainPng on success, pixels and size.
TEST(ArrivingPng, TakesWhatTheQuickRoadTakesWithItsPixelsReadingOnlyWhatArrived) {
    const std::string gamma("\0\0\xB1\x8F", 4);
    const std::vector<Case> cases = {
        {"every filter in turn", [](PngParts&) {}},
        {"Paeth throughout", [](PngParts& p) { p.filterOf = [](int) { return 4; }; }},
        {"one pixel", [](PngParts& p) { p.width = p.height = 1; }},
        {"image data in three chunks", [](PngParts& p) { p.pieces = 3; }},
        {"a large picture in one chunk", [](PngParts& p) { p.width = 300, p.height = 260; }},
        {"a large picture in five chunks", [](PngParts& p) { p.width = 300, p.height = 260, p.pieces = 5; }},
        {"a text chunk", [](PngParts& p) { p.beforeData = Chunk("tEXt", std::string("Title\0x", 7)); }},
        {"a chunk between the image data's pieces", [](PngParts& p) { p.pieces = 2, p.between = Chunk("tEXt", "x"); }},
        {"a chunk type that is not letters", [](PngParts& p) { p.beforeData = Chunk("t3Xt", "x"); }},
        {"a gamma chunk", [&](PngParts& p) { p.beforeData = Chunk("gAMA", gamma); }},
        {"a transparency chunk", [](PngParts& p) { p.beforeData = Chunk("tRNS", std::string(6, '\0')); }},
        {"RGB samples", [](PngParts& p) { p.colourType = 2; }},
        {"interlaced", [](PngParts& p) { p.interlace = 1; }},
        {"an unknown filter", [](PngParts& p) { p.filterOf = [](int y) { return y == 2 ? 5 : 0; }; }},
        {"a damaged image data checksum", [](PngParts& p) { p.breakDataChecksum = true; }},
        {"a damaged stream checksum", [](PngParts& p) { p.changeStream = [](std::string& s) { s.back() ^= 1; }; }},
        {"a short stream", [](PngParts& p) { p.changeStream = [](std::string& s) { s.resize(s.size() - 9); }; }},
        {"bytes after the stream", [](PngParts& p) { p.changeStream = [](std::string& s) { s += "xyz"; }; }},
        {"more rows than the header says",
         [](PngParts& p) {
             // One row more than the header gives, each row a filter byte plus four bytes per
             // pixel.
             const std::size_t rows = static_cast<std::size_t>(p.height) + 1, rowBytes = 1 + 4 * p.width;
             p.changeStream = [=](std::string& s) { s = Compress(std::string(rows * rowBytes, '\0')); };
         }},
        {"no end chunk", [](PngParts& p) { p.end = false; }},
    };
    for (const Case& c : cases) {
        for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{70000}}) {
            SCOPED_TRACE(std::string(c.name) + ", arriving " + std::to_string(step) + " bytes at a time");
            PngParts parts;
            c.change(parts);
            const std::string png = MakePng(parts, 2);
            TextureData quick, arriving;
            const bool quickOk = picture_file::DecodePlainPng(png.data(), png.size(), quick);
            Arriving file(png, step);
            // Cases the quick decoder refuses must be refused here as well, so this also covers
            // the failures.
            EXPECT_EQ(file.Decode(arriving), quickOk);
            EXPECT_EQ(arriving.pixels, quick.pixels);
            EXPECT_EQ(arriving.width, quick.width);
            EXPECT_EQ(arriving.height, quick.height);
        }
    }
}

// Cuts the read at several points, from nothing to one byte short of the end.
TEST(ArrivingPng, AReadThatEndsShortIsRefused) {
    PngParts parts;
    parts.width = 120, parts.height = 90, parts.pieces = 2;
    const std::string png = MakePng(parts, 1);
    TextureData whole;
    // The whole file decodes, so any refusal below comes only from the cut.
    ASSERT_TRUE(picture_file::DecodePlainPng(png.data(), png.size(), whole));
    for (std::size_t endsAt : {std::size_t{0}, std::size_t{20}, std::size_t{40}, png.size() / 2, png.size() - 1}) {
        SCOPED_TRACE("the read ends at " + std::to_string(endsAt) + " of " + std::to_string(png.size()));
        Arriving file(png, 100, endsAt);
        TextureData out;
        EXPECT_FALSE(file.Decode(out));
        // A refused decode leaves no pixels and a zero width.
        EXPECT_TRUE(out.pixels.empty());
        EXPECT_EQ(out.width, 0);
    }
}
