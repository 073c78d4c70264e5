// The picture loader's workers: what they decode is what the caller's own decode of the file gives, a name no
// worker has begun is handed back to the caller and a begun one is waited for, failures are left to the caller (a
// damaged encrypted picture too), and the queue, the worker count and the decodes in progress stay within their
// bounds. The tests wait for the workers through a peer that sees the loader's state, and hold its reads with a
// reader of their own given to it: no timing.
#include "platform/engine/PictureLoader.h"
#include "tests/platform/engine/PictureLoaderPeer.h"

#include "platform/engine/PngDecoder.h"
#include "platform/engine/ResourcePack.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "tests/platform/engine/TestPngs.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The decoded pictures not handed over that hold the workers back, as the engine's cache gives it.
constexpr std::size_t BACKLOG = std::size_t{64} << 20;

// Writes a w x 1 PNG whose pixels tell `seed` apart; its name relative to the folder.
std::string SavePicture(const TempDir& dir, const std::string& name, int w, int seed) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i)
        argb[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(seed * 977 + i);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), w, 1, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    dir.Write(name, "");
    EXPECT_EQ(IMG_SavePNG(surface, (dir.Str() + "/" + name).c_str()), 0);
    SDL_FreeSurface(surface);
    return name;
}

// What the caller's own road makes of the file.
TextureData Decoded(const ResourceSources& sources, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    TextureData data;
    if (picture_file::Read(sources, name, bytes)) picture_file::Decode(bytes.data(), bytes.size(), data);
    return data;
}

// A reader the tests hold: a named file's read waits before it begins while the name is held, and every read waits
// after each block it puts in place while reads are paused. It outlives the loaders that read through it.
class GatedReader {
public:
    void Hold(const std::string& name) { Set([&] { m_held.insert(name); }); }
    void Let(const std::string& name) { Set([&] { m_held.erase(name); }); }
    void PauseReads(bool pause) { Set([&] { m_paused = pause; }); }
    PictureLoader::Reader Reader() {
        return [this](const ResourceLocation& where, const std::string& name, std::vector<std::uint8_t>& out,
                      const std::function<bool(std::size_t)>& progress) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_held.count(name) == 0; });
            }
            return picture_file::Read(where, name, out, [&](std::size_t count) {
                const bool go = progress(count);
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return !m_paused; });
                return go;
            });
        };
    }

private:
    template <typename Change>
    void Set(Change change) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_held;
    bool m_paused = false;
};

class PictureLoaderThreads : public ::testing::Test {
protected:
    ResourceSources Sources() const { return ResourceSources{{}, m_dir.Str() + "/"}; }
    // The files written under src/, packed with the password "secret7" (stored pictures are decrypted block by
    // block as they are read); the pack's path, empty when packing failed.
    std::string Pack() const {
        const std::string pack = m_dir.Str() + "/data.pak";
        const std::string command =
            std::string(TOOLS_BINARY_DIR "/pack/packtool") + " --password secret7 " + m_dir.Str() + "/src " + pack;
        return RunShell(command) == 0 ? pack : std::string();
    }
    TempDir m_dir;
};

} // namespace

TEST_F(PictureLoaderThreads, TakenPicturesAreTheCallersOwnDecodeAndFailuresAreLeftToTheCaller) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) names.push_back(SavePicture(m_dir, "p" + std::to_string(i) + ".png", 50 + i, i));
    m_dir.Write("broken.png", "\x89PNG not a picture");
    names.push_back("broken.png");
    names.push_back("missing.png");

    PictureLoader loader(2, Sources(), BACKLOG);
    loader.Want(names);
    loader.Want(names); // named again: still one picture each
    PictureLoaderPeer(loader).WaitUntilIdle();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const bool bad = name == "broken.png" || name == "missing.png";
        // The workers have decoded every good picture, and given up on the bad ones without keeping them.
        EXPECT_EQ(PictureLoaderPeer(loader).IsDecoded(name), !bad);
        EXPECT_EQ(loader.Holds(name), !bad);
        TextureData taken;
        const bool took = loader.Take(name, taken);
        const TextureData own = Decoded(Sources(), name);
        EXPECT_EQ(took, !bad);
        EXPECT_EQ(taken.width, own.width);
        EXPECT_EQ(taken.pixels, own.pixels);
        EXPECT_FALSE(loader.Holds(name)) << "taken, handed back or failed: the loader keeps nothing of it";
        EXPECT_FALSE(loader.Take(name, taken)) << "a second take is the caller's own load";
    }
}

// Names are matched as the files match them: the spellings of one file are one picture, read and decoded once
// under the spelling first wanted, and taken under any.
TEST_F(PictureLoaderThreads, EverySpellingOfAFileIsOnePicture) {
    std::filesystem::create_directories(m_dir.Str() + "/Pics");
    SavePicture(m_dir, "Pics/Back.png", 8, 4);
    PictureLoader loader(1, Sources(), BACKLOG);
    PictureLoaderPeer peer(loader);
    loader.Want({"Pics\\Back.png", "pics/back.png", "./PICS/BACK.PNG"});
    EXPECT_LE(peer.QueuedNames().size(), 1u) << "one name queued for the three";
    peer.WaitUntilIdle();
    EXPECT_TRUE(PictureLoaderPeer(loader).IsDecoded("pics/Back.png"));
    TextureData taken;
    ASSERT_TRUE(loader.Take("PICS/back.png", taken));
    EXPECT_EQ(taken.pixels, Decoded(Sources(), "Pics/Back.png").pixels);
    EXPECT_FALSE(loader.Holds("Pics\\Back.png")) << "taken under one spelling: gone under all";
}

TEST_F(PictureLoaderThreads, DecodedPicturesWaitToBeTakenAndAResetDropsThem) {
    const std::string a = SavePicture(m_dir, "a.png", 8, 1), b = SavePicture(m_dir, "b.png", 8, 2);
    PictureLoader loader(1, Sources(), BACKLOG);
    PictureLoaderPeer peer(loader);
    loader.Want({a, b});
    peer.WaitUntilIdle();
    ASSERT_TRUE(PictureLoaderPeer(loader).IsDecoded(a) && PictureLoaderPeer(loader).IsDecoded(b));
    TextureData out;
    ASSERT_TRUE(loader.Take(b, out));
    EXPECT_EQ(out.pixels, Decoded(Sources(), b).pixels);
    EXPECT_TRUE(PictureLoaderPeer(loader).IsDecoded(a)) << "kept until taken";

    // The files change: what was decoded from the old ones is gone.
    SavePicture(m_dir, "a.png", 8, 7);
    loader.Reset(Sources());
    EXPECT_FALSE(loader.Holds(a));
    EXPECT_FALSE(loader.Take(a, out));
    loader.Want({a});
    peer.WaitUntilIdle();
    ASSERT_TRUE(loader.Take(a, out));
    EXPECT_EQ(out.pixels, Decoded(Sources(), a).pixels) << "the new file's picture";
}

// Decoded pictures the owner has not collected hold the workers back at the bound it gives (here two 8 x 1
// pictures): the rest stays queued until a take or a collection makes room.
TEST_F(PictureLoaderThreads, DecodedPicturesNotCollectedHoldTheWorkersBackAtTheirBound) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(SavePicture(m_dir, "q" + std::to_string(i) + ".png", 8, i));
    PictureLoader loader(1, Sources(), 2 * 8 * sizeof(std::uint32_t));
    PictureLoaderPeer peer(loader);
    const auto decodedAndQueued = [&] {
        std::size_t decoded = 0;
        for (const std::string& name : names) decoded += peer.IsDecoded(name) ? 1 : 0;
        return std::make_pair(decoded, peer.QueuedNames().size());
    };
    loader.Want(names);
    peer.WaitUntilIdle();
    EXPECT_EQ(decodedAndQueued(), std::make_pair(std::size_t{2}, std::size_t{3}));

    TextureData out;
    ASSERT_TRUE(loader.Take(names[0], out)); // room for one more
    peer.WaitUntilIdle();
    EXPECT_EQ(decodedAndQueued(), std::make_pair(std::size_t{2}, std::size_t{2}));

    const auto collected = loader.TakeDecoded(); // room for two more
    ASSERT_EQ(collected.size(), 2u);
    for (const auto& [name, data] : collected) EXPECT_EQ(data.pixels, Decoded(Sources(), name).pixels) << name;
    peer.WaitUntilIdle();
    EXPECT_EQ(decodedAndQueued(), std::make_pair(std::size_t{2}, std::size_t{0}));
}

// A picture no worker has begun when it is taken is read and decoded by the caller's take; one a worker has begun
// is waited for, however long its worker takes: here a large picture stored encrypted in a pack, whose read is held
// until the caller waits for it.
TEST_F(PictureLoaderThreads, ABegunPictureIsWaitedForAndOneNotBegunIsReadByTheTake) {
    test_pngs::PngParts parts;
    parts.width = 640, parts.height = 480, parts.pieces = 3; // random pixels: over a megabyte of image data
    const std::string png = test_pngs::MakePng(parts, 2);
    ASSERT_GT(png.size(), std::size_t{1} << 20);
    m_dir.Write("src/data/big.png", png);
    m_dir.Write("src/data/small.png", test_pngs::MakePng(test_pngs::PngParts(), 2));
    const std::string pack = Pack();
    ASSERT_FALSE(pack.empty());
    ResourceSources sources{{std::make_shared<ResourcePack>(pack, "secret7")}, m_dir.Str() + "/"};
    ASSERT_TRUE(sources.packs[0]->IsOpen());
    TextureData own;
    ASSERT_TRUE(picture_file::Decode(png.data(), png.size(), own));

    GatedReader reader;
    reader.Hold("data/big.png");
    PictureLoader loader(1, sources, BACKLOG, PictureLoader::MAX_DECODING_BYTES, reader.Reader());
    PictureLoaderPeer peer(loader);
    loader.Want({"data/big.png", "data/small.png"}); // the one worker begins the first and is held there
    peer.WaitUntilBegun("data/big.png");
    EXPECT_TRUE(peer.IsBegun("data/big.png"));
    EXPECT_FALSE(PictureLoaderPeer(loader).IsDecoded("data/big.png"));
    TextureData small;
    EXPECT_TRUE(loader.Take("data/small.png", small)) << "not begun: read and decoded by the take";
    EXPECT_EQ(small.pixels, Decoded(sources, "data/small.png").pixels);
    EXPECT_FALSE(loader.Holds("data/small.png"));

    std::thread release([&] { reader.Let("data/big.png"); }); // before or while Take waits: the same answer
    TextureData taken;
    EXPECT_TRUE(loader.Take("data/big.png", taken));
    release.join();
    EXPECT_EQ(taken.pixels, own.pixels);
    EXPECT_EQ(taken.width, 640);
    EXPECT_FALSE(loader.Holds("data/big.png"));
}

// The names of one update are wanted in the order they were named, and ahead of those earlier updates left: a
// scene's background is not passed by the mini-game pictures its scene names after it, nor by an older backlog.
TEST_F(PictureLoaderThreads, NamesOfOneBatchKeepTheirOrderAheadOfOlderOnes) {
    SavePicture(m_dir, "first.png", 8, 1);
    GatedReader reader;
    reader.Hold("first.png");
    PictureLoader loader(1, Sources(), BACKLOG, PictureLoader::MAX_DECODING_BYTES, reader.Reader());
    PictureLoaderPeer peer(loader);
    loader.Want({"first.png"}, 1);
    peer.WaitUntilBegun("first.png"); // the worker holds it: the rest stays queued
    loader.Want({"old1.png", "old2.png"}, 1);
    loader.Want({"back.png", "piece.png"}, 2);
    loader.Want({"game1.png", "old2.png"}, 2); // named again: it keeps its place
    loader.Want({"game2.png"}, 2);
    EXPECT_EQ(peer.QueuedNames(),
              (std::vector<std::string>{"back.png", "piece.png", "game1.png", "game2.png", "old1.png", "old2.png"}));
    TextureData none;
    EXPECT_FALSE(loader.Take("piece.png", none)) << "not begun: read by the take, and not there";
    loader.Want({"game3.png"}, 2);
    EXPECT_EQ(peer.QueuedNames(),
              (std::vector<std::string>{"back.png", "game1.png", "game2.png", "game3.png", "old1.png", "old2.png"}));
    loader.Want({"next.png"}, 3);
    EXPECT_EQ(peer.QueuedNames().front(), "next.png");
    reader.Let("first.png");
    peer.WaitUntilIdle();
    EXPECT_TRUE(peer.QueuedNames().empty());
}

// A picture whose file is damaged in the pack fails although its bytes would decode: here the damage lies in bytes
// after the picture's end, which the decode never needs, and only the read's checksum finds it. Its worker reads
// it, fails and drops it (the same picture in the undamaged pack is decoded); its pixels are never handed out.
TEST_F(PictureLoaderThreads, ADamagedEncryptedPictureFailsAlsoWhereItsPixelsWouldDecode) {
    test_pngs::PngParts parts;
    parts.width = 640, parts.height = 480;
    const std::string png = test_pngs::MakePng(parts, 2) + std::string(4000, 'x');
    TextureData whole;
    ASSERT_TRUE(picture_file::Decode(png.data(), png.size(), whole)) << "bytes after the end are no harm";
    m_dir.Write("src/data/big.png", png);
    m_dir.Write("src/data/a.txt", "the pack checks its password on its smallest file"); // stored before big.png
    const std::string pack = Pack();
    ASSERT_FALSE(pack.empty());
    {
        ResourceSources intact{{std::make_shared<ResourcePack>(pack, "secret7")}, m_dir.Str() + "/"};
        PictureLoader loader(1, intact, BACKLOG);
        loader.Want({"data/big.png"});
        PictureLoaderPeer(loader).WaitUntilIdle();
        EXPECT_TRUE(PictureLoaderPeer(loader).IsDecoded("data/big.png")) << "the undamaged pack's picture decodes";
    }
    // One byte among those after the picture's end: the entry's data ends where the archive's directory begins.
    std::string bytes = ReadFile(pack);
    const auto directory = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(directory, std::string::npos);
    const std::size_t damaged = directory - 2000;
    bytes[damaged] = static_cast<char>(bytes[damaged] ^ 0x40);
    std::ofstream(pack, std::ios::binary | std::ios::trunc) << bytes;
    ResourceSources sources{{std::make_shared<ResourcePack>(pack, "secret7")}, m_dir.Str() + "/"};
    ASSERT_TRUE(sources.packs[0]->IsOpen());

    PictureLoader loader(1, sources, BACKLOG);
    loader.Want({"data/big.png"});
    PictureLoaderPeer(loader).WaitUntilIdle();
    // Nothing but a failed read or decode drops a picture that nobody took.
    EXPECT_FALSE(loader.Holds("data/big.png")) << "its worker failed it";
    TextureData taken;
    EXPECT_FALSE(loader.Take("data/big.png", taken));
    EXPECT_TRUE(taken.pixels.empty());
}

TEST_F(PictureLoaderThreads, TheQueueAndTheWorkersStayWithinTheirBounds) {
    struct Case {
        unsigned hardwareThreads, workers;
    } const cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {8, 4}, {64, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PictureLoader::WorkerCountFor(c.hardwareThreads), c.workers) << c.hardwareThreads;

    PictureLoader loader(0, Sources(), BACKLOG);
    EXPECT_EQ(PictureLoaderPeer(loader).WorkerCount(), 1u) << "at least one worker";
    // Names of files that are not there: the queue holds at most its bound, the rest is left to the loads.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < PictureLoader::MAX_QUEUED * 2; ++i) names.push_back("none" + std::to_string(i));
    loader.Want(names);
    std::size_t held = 0;
    for (const std::string& name : names) held += loader.Holds(name) ? 1 : 0;
    EXPECT_LE(held, PictureLoader::MAX_QUEUED);
    EXPECT_FALSE(loader.Holds(names.back()));
}

TEST_F(PictureLoaderThreads, DecodesInProgressStayWithinTheirBytesAndAllPicturesStillCome) {
    // Twelve pictures for three workers, which would often decode three at once; the bound lets two.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back(SavePicture(m_dir, "w" + std::to_string(i) + ".png", 16384, i));
    std::size_t one = 0; // the largest cost of one
    for (const std::string& name : names) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(picture_file::Read(Sources(), name, bytes));
        ASSERT_GE(picture_file::DecodeBytes(bytes.data(), bytes.size()), 16384u * 4);
        one = std::max<std::size_t>(one, bytes.size() + picture_file::DecodeBytes(bytes.data(), bytes.size()));
    }
    const std::size_t bound = 2 * one + one / 2;

    // Every picture comes from the workers: none is dropped, each is the caller's own decode.
    PictureLoader loader(3, Sources(), BACKLOG, bound);
    PictureLoaderPeer peer(loader);
    loader.Want(names);
    peer.WaitUntilIdle();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TextureData taken;
        ASSERT_TRUE(loader.Take(name, taken));
        EXPECT_EQ(taken.pixels, Decoded(Sources(), name).pixels);
    }
    EXPECT_GT(peer.PeakDecodingBytes(), 0u);
    EXPECT_LE(peer.PeakDecodingBytes(), bound);

    // Pictures each larger than the bound are still decoded, one at a time.
    PictureLoader small(2, Sources(), BACKLOG, 1);
    PictureLoaderPeer smallPeer(small);
    small.Want(names);
    smallPeer.WaitUntilIdle();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TextureData taken;
        ASSERT_TRUE(small.Take(name, taken));
        EXPECT_EQ(taken.width, 16384);
    }
    EXPECT_GT(smallPeer.PeakDecodingBytes(), 0u);
    EXPECT_LE(smallPeer.PeakDecodingBytes(), one);
}

// A picture a pack decrypts block by block is decoded as it is read: by the caller that takes it meanwhile, by a
// worker that is free meanwhile, or, when the take reads it itself, by a worker that comes free. The pixels are the
// caller's own decode, a read whose checksum fails at its end gives none, and the room its read and decode held is
// given back either way. The reads are paused after their first block until the decode is claimed, so that each
// case takes its road every time.
TEST_F(PictureLoaderThreads, APictureIsDecodedAsItsWorkerReadsIt) {
    test_pngs::PngParts parts;
    parts.width = 640, parts.height = 480, parts.pieces = 3; // random pixels: over a megabyte, many blocks
    const std::string png = test_pngs::MakePng(parts, 5) + std::string(4000, 'x');
    TextureData own;
    ASSERT_TRUE(picture_file::Decode(png.data(), png.size(), own));
    m_dir.Write("src/data/a.txt", "the pack checks its password on its smallest file");
    m_dir.Write("src/data/big.png", png);
    const std::string pack = Pack();
    ASSERT_FALSE(pack.empty());
    const std::string intact = ReadFile(pack);
    // One byte among those after the picture's end, which only the read's checksum finds.
    std::string damaged = intact;
    const auto directory = damaged.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(directory, std::string::npos);
    damaged[directory - 2000] = static_cast<char>(damaged[directory - 2000] ^ 0x40);

    enum class Road { TakenWhileRead, FreeWorker, ReadByTheTake };
    struct Case {
        const char* name;
        bool damaged;
        Road road;
    } const cases[] = {{"taken while read", false, Road::TakenWhileRead},
                       {"taken while read, damaged", true, Road::TakenWhileRead},
                       {"a free worker", false, Road::FreeWorker},
                       {"a free worker, damaged", true, Road::FreeWorker},
                       {"read by the take, decoded by a worker come free", false, Road::ReadByTheTake},
                       {"read by the take, damaged", true, Road::ReadByTheTake}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(pack, std::ios::binary | std::ios::trunc) << (c.damaged ? damaged : intact);
        ResourceSources sources{{std::make_shared<ResourcePack>(pack, "secret7")}, m_dir.Str() + "/"};
        ASSERT_TRUE(sources.packs[0]->IsOpen());
        GatedReader reader;
        reader.PauseReads(true);
        PictureLoader loader(c.road == Road::FreeWorker ? 2 : 1, sources, BACKLOG, PictureLoader::MAX_DECODING_BYTES,
                             reader.Reader());
        PictureLoaderPeer peer(loader);
        TextureData taken;
        bool took = false;
        if (c.road == Road::TakenWhileRead) {
            loader.Want({"data/big.png"});
            peer.WaitUntilReading("data/big.png");
            std::thread resume([&] {
                peer.WaitUntilClaimed("data/big.png");
                reader.PauseReads(false);
            });
            took = loader.Take("data/big.png", taken);
            resume.join();
        } else if (c.road == Road::FreeWorker) {
            loader.Want({"data/big.png"});
            peer.WaitUntilReading("data/big.png");
            peer.WaitUntilClaimed("data/big.png");
            reader.PauseReads(false);
            peer.WaitUntilIdle();
            EXPECT_EQ(PictureLoaderPeer(loader).IsDecoded("data/big.png"), !c.damaged);
            took = loader.Take("data/big.png", taken);
        } else {
            // The one worker is held on another file, so the take finds the picture queued and reads it itself;
            // the worker, let go once the take's read has begun, comes free and decodes it beside the read.
            reader.Hold("data/a.txt");
            loader.Want({"data/a.txt"});
            peer.WaitUntilBegun("data/a.txt");
            loader.Want({"data/big.png"});
            std::thread release([&] {
                peer.WaitUntilReading("data/big.png");
                reader.Let("data/a.txt");
                peer.WaitUntilClaimed("data/big.png");
                reader.PauseReads(false);
            });
            took = loader.Take("data/big.png", taken);
            release.join();
            peer.WaitUntilIdle();
        }
        EXPECT_EQ(peer.DecodedAsRead(), 1u) << "decoded while it was read";
        EXPECT_EQ(took, !c.damaged);
        EXPECT_EQ(taken.pixels, c.damaged ? std::vector<std::uint32_t>() : own.pixels);
        EXPECT_FALSE(loader.Holds("data/big.png"));
        EXPECT_EQ(peer.DecodingBytes(), 0u) << "its room is given back";
        // Whichever thread reads it, the read and the decode beside it count within the loader's bound.
        EXPECT_GT(peer.PeakDecodingBytes(), png.size()) << "its read holds its room";
    }
}

// A loader destroyed while a long read is in progress stops that read at its next block instead of reading (and
// decrypting) the file to its end: the read here is held after its first block until the loader is told to stop.
TEST_F(PictureLoaderThreads, ShutDownStopsAReadInProgressAtItsNextBlock) {
    test_pngs::PngParts parts;
    parts.width = 640, parts.height = 480, parts.pieces = 3;
    const std::string png = test_pngs::MakePng(parts, 3);
    ASSERT_GT(png.size(), 4 * picture_file::PngDecoder::BLOCK);
    m_dir.Write("src/data/a.txt", "the pack checks its password on its smallest file");
    m_dir.Write("src/data/big.png", png);
    const std::string pack = Pack();
    ASSERT_FALSE(pack.empty());
    ResourceSources sources{{std::make_shared<ResourcePack>(pack, "secret7")}, m_dir.Str() + "/"};
    ASSERT_TRUE(sources.packs[0]->IsOpen());

    // After its first block the read asks the loader again and again whether to go on, until it says no.
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t blocks = 0, lastCount = 0;
    bool readEnded = false, readOk = true;
    const PictureLoader::Reader reader = [&](const ResourceLocation& where, const std::string& name,
                                             std::vector<std::uint8_t>& out,
                                             const std::function<bool(std::size_t)>& progress) {
        const bool ok = picture_file::Read(where, name, out, [&](std::size_t count) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++blocks;
                lastCount = count;
            }
            changed.notify_all();
            bool go = progress(count);
            while (go && blocks == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                go = progress(count);
            }
            return go;
        });
        std::lock_guard<std::mutex> lock(mutex);
        readEnded = true;
        readOk = ok;
        return ok;
    };
    {
        PictureLoader loader(1, sources, BACKLOG, PictureLoader::MAX_DECODING_BYTES, reader);
        loader.Want({"data/big.png"});
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return blocks > 0; });
    }
    EXPECT_TRUE(readEnded) << "the worker's read ended before the loader was gone";
    EXPECT_FALSE(readOk) << "stopped, not read to its end";
    EXPECT_EQ(blocks, 1u) << "stopped at the block after the stop";
    EXPECT_LT(lastCount, png.size());
}
