// The quick road for plain 8-bit RGBA PNGs gives exactly the general road's pixels, and refuses every file it does
// not take exactly as the general road does, which then decides. Hostile files are refused by every road quickly,
// cheaply and with a reason.

#include "platform/engine/PictureFile.h"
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

std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Header(std::uint32_t width, std::uint32_t height, int depth = 8, int colourType = 6, int interlace = 0) {
    std::string ihdr;
    PutBigEndian(ihdr, width);
    PutBigEndian(ihdr, height);
    ihdr += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, static_cast<char>(interlace)};
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr);
}

// What a decode cost, run in a child process that is killed after five seconds.
struct Cost {
    bool finished = false;
    double seconds = 0;
    long peakKilobytes = 0; // the child's peak resident memory
};

Cost RunInChild(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    Cost cost;
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            return cost;
        }
        usleep(1000);
    }
    cost.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.peakKilobytes = usage.ru_maxrss;
    return cost;
}

TEST(PictureFileTest, HostileFilesAreRefusedAtOnceOnEveryRoadWithAReason) {
    const std::string small = Compress(std::string(5, '\0')); // one row of one pixel
    const std::string end = Chunk("IEND", "");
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
        {"16384 x 16384 in 66 bytes", Header(16384, 16384) + Chunk("IDAT", Compress("x")) + end,
         "claims 16384 x 16384 pixels, more than its 9 bytes"},
        {"20000 x 20000", Header(20000, 20000) + Chunk("IDAT", small) + end, "claims 20000 x 20000 pixels, outside"},
        {"16385 x 1", Header(16385, 1) + Chunk("IDAT", small) + end, "outside 1 to 16384"},
        {"2^31 - 1 on a side", Header(0x7FFFFFFF, 0x7FFFFFFF) + Chunk("IDAT", small) + end, "outside"},
        {"2^31 on a side", Header(0x80000000u, 1) + Chunk("IDAT", small) + end, "outside"},
        {"2^32 - 1 on a side", Header(0xFFFFFFFFu, 0xFFFFFFFFu) + Chunk("IDAT", small) + end, "outside"},
        {"no width", Header(0, 5) + Chunk("IDAT", small) + end, "claims 0 x 5 pixels"},
        {"16-bit grey 16384 x 16384 in 2 KB", Header(16384, 16384, 16, 0) + Chunk("IDAT", std::string(2048, 'x')) + end,
         "more than its 2048 bytes"},
        {"interlaced 4096 x 4096 in 1 KB", Header(4096, 4096, 8, 6, 1) + Chunk("IDAT", std::string(1024, 'x')) + end,
         "more than its 1024 bytes"},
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
    };
    // A picture cut inside each of its chunks: its header, a text chunk, a gamma chunk, each image data chunk and
    // its end chunk.
    PngParts parts;
    parts.pieces = 2;
    parts.beforeData = Chunk("tEXt", std::string("Title\0x", 7)) + Chunk("gAMA", std::string("\0\0\xB1\x8F", 4));
    const std::string whole = MakePng(parts, 1);
    for (std::size_t pos = 8; pos < whole.size();) {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(whole[pos + i]);
        const std::string type = whole.substr(pos + 4, 4);
        cases.push_back({"cut inside its frame", whole.substr(0, pos + 6), type == "IHDR" ? "header" : "ends inside"});
        if (length > 0) cases.push_back({"cut inside its data", whole.substr(0, pos + 8 + length / 2), nullptr});
        std::string lying = whole;
        lying[pos] = '\x10'; // a length far past the end
        cases.push_back({"a length past the end", lying, type == "IHDR" ? "header" : "runs past the end"});
        pos += length + 12;
    }
    // Each in well under a second and a few megabytes, beside a child that does nothing; then the answers.
    const Cost idle = RunInChild([] {});
    ASSERT_TRUE(idle.finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" (") + std::to_string(c.file.size()) + " bytes)");
        const Cost cost = RunInChild([&] {
            TextureData out;
            picture_file::Decode(c.file.data(), c.file.size(), out);
            picture_file::DecodeGeneral(c.file.data(), c.file.size(), out);
            picture_file::DecodePlainPng(c.file.data(), c.file.size(), out);
        });
        EXPECT_TRUE(cost.finished) << "still decoding after five seconds";
        if (!cost.finished) continue;
        EXPECT_LT(cost.seconds, 0.5);
        EXPECT_LT(cost.peakKilobytes - idle.peakKilobytes, 8 * 1024);

        TextureData quick, general, chosen;
        std::string whyGeneral, whyChosen;
        EXPECT_FALSE(picture_file::DecodePlainPng(c.file.data(), c.file.size(), quick));
        EXPECT_FALSE(picture_file::DecodeGeneral(c.file.data(), c.file.size(), general, &whyGeneral));
        EXPECT_FALSE(picture_file::Decode(c.file.data(), c.file.size(), chosen, &whyChosen));
        EXPECT_TRUE(quick.pixels.empty() && general.pixels.empty() && chosen.pixels.empty());
        EXPECT_EQ(whyChosen, whyGeneral);
        if (c.why) {
            EXPECT_NE(whyChosen.find(c.why), std::string::npos) << whyChosen;
        } else {
            EXPECT_FALSE(whyChosen.empty());
        }
    }
}

TEST(PictureFileTest, StreamsThatLibpngRefusesLeaveTheQuickRoad) {
    struct Case {
        const char* name;
        std::string file;
    } const cases[] = {
        {"a 256-byte window with copies reaching further back",
         FromHex("89504e470d0a1a0a0000000d49484452000000100000000708060000000120cd42000000144944415408d763707472766118"
                 "05030c288d050018f9021528b7863c0000000049454e44ae426082")},
        {"length symbol 286 in a fixed-code block",
         FromHex("89504e470d0a1a0a0000000d494844520000004100000001080600000081afc3290000000c4944415478016370741a0300"
                 "2d93430876a579990000000049454e44ae426082")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureData quick, general, chosen;
        std::string whyGeneral, whyChosen;
        EXPECT_FALSE(picture_file::DecodePlainPng(c.file.data(), c.file.size(), quick));
        EXPECT_FALSE(picture_file::DecodeGeneral(c.file.data(), c.file.size(), general, &whyGeneral));
        EXPECT_FALSE(picture_file::Decode(c.file.data(), c.file.size(), chosen, &whyChosen));
        EXPECT_EQ(whyChosen, whyGeneral);
        EXPECT_NE(whyChosen.find("libpng: "), std::string::npos) << whyChosen;
    }
    // A small window whose copies stay within it is fine for libpng, and for the quick road.
    PngParts parts;
    parts.width = parts.height = 40;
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
    TextureData quick, general;
    ASSERT_EQ(static_cast<unsigned char>(png[41]) >> 4, 1) << "a 512-byte window";
    EXPECT_TRUE(picture_file::DecodePlainPng(png.data(), png.size(), quick));
    ASSERT_TRUE(picture_file::DecodeGeneral(png.data(), png.size(), general));
    EXPECT_EQ(quick.pixels, general.pixels);
    EXPECT_EQ(general.pixels.size(), 1600u);
}

} // namespace
