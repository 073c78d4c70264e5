#include "platform/engine/ResourcePack.h"
#include "support/ThreadCount.h"

#include "PictureCachePeer.h"
#include "TestSounds.h"
#include "platform/engine/AudioMixer.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

// The tests' view of a pack: how many archive handles it has open, and a hook called inside every read while it
// holds its handle (set while no read runs), so that a test can make a read fail by an exception there, or keep
// reads side by side.
class ResourcePackPeer {
public:
    static std::size_t HandleCount(ResourcePack& pack) {
        std::lock_guard<std::mutex> lock(pack.m_handleMutex);
        return pack.m_handles.size();
    }
    static void SetReadHook(ResourcePack& pack, void (*hook)()) { pack.m_readHook = hook; }
};

namespace {

const std::string PACKTOOL = TOOLS_BINARY_DIR "/pack/packtool";

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 3 * 256; ++i) bytes += static_cast<char>(i & 0xFF);
    return bytes;
}

// ---- archives whose headers lie about their sizes, written byte by byte ----

void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One encrypted entry "a.txt" whose local and central headers both give `claimed` as its uncompressed size and
// `compressed` as its compressed size, in a zip64 extra field; `stored` bytes of noise follow the local header.
// With the defaults the whole archive is 332 bytes.
std::string LyingZip64Archive(std::uint64_t claimed, int method, std::uint64_t compressed = 184,
                              std::size_t stored = 184) {
    const std::string name = "a.txt";
    std::string extra;
    PutLe(extra, 0x0001, 2);
    PutLe(extra, 16, 2);
    PutLe(extra, claimed, 8);
    PutLe(extra, compressed, 8);
    const auto common = [&](std::string& out) {
        PutLe(out, 45, 2);     // version needed: zip64
        PutLe(out, 1, 2);      // flags: encrypted
        PutLe(out, method, 2); // 0 stored, 8 deflated
        PutLe(out, 0, 4);      // time and date
        PutLe(out, 0x12345678, 4);
        PutLe(out, 0xFFFFFFFF, 4); // sizes in the extra field
        PutLe(out, 0xFFFFFFFF, 4);
        PutLe(out, name.size(), 2);
        PutLe(out, extra.size(), 2);
    };
    std::string zip;
    PutLe(zip, 0x04034b50, 4);
    common(zip);
    zip += name + extra;
    for (std::size_t i = 0; i < stored; ++i) zip += static_cast<char>((i * 37 + 11) & 0xFF);
    const std::size_t directory = zip.size();
    PutLe(zip, 0x02014b50, 4);
    PutLe(zip, 45, 2); // version made by
    common(zip);
    PutLe(zip, 0, 2); // comment length
    PutLe(zip, 0, 2); // disk
    PutLe(zip, 0, 2); // internal attributes
    PutLe(zip, 0, 4); // external attributes
    PutLe(zip, 0, 4); // local header offset
    zip += name + extra;
    const std::size_t directorySize = zip.size() - directory;
    PutLe(zip, 0x06054b50, 4);
    PutLe(zip, 0, 4);
    PutLe(zip, 1, 2);
    PutLe(zip, 1, 2);
    PutLe(zip, directorySize, 4);
    PutLe(zip, directory, 4);
    PutLe(zip, 0, 2);
    return zip;
}

// A program folder with a packed "data" tree beside a disk tree of its own.
class ResourcePackTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(tmp.Str());
        tmp.Write("src/data/scenes/Room.lua", "-- room from the pack");
        tmp.Write("src/data/sounds/bytes.bin", AllBytes());
        tmp.Write("src/data/empty.txt", "");
        tmp.Write("src/data/both.txt", "pack copy");
        tmp.Write("data/both.txt", "disk copy");
        tmp.Write("data/Disk/Only.TXT", "disk only");
        pak = tmp.Str() + "/data.pak";
        ASSERT_EQ(RunShell(PACKTOOL + " --password secret7 " + tmp.Str() + "/src " + pak), 0);
    }

    std::string Load(const std::string& name) {
        std::uint32_t size = 12345;
        void* data = engine->Resource_Load(name.c_str(), &size);
        if (!data) {
            EXPECT_EQ(size, 0u) << name;
            return "<null>";
        }
        std::string bytes(static_cast<const char*>(data), size);
        engine->Resource_Free(data);
        return bytes;
    }

    bool LoggedStartingWith(const std::string& prefix) const {
        for (const auto& line : engine->LogLines())
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }

    TempDir tmp;
    std::string pak;
};

} // namespace

TEST_F(ResourcePackTest, RightPasswordReadsEveryFileByteExact) {
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "secret7"));
    EXPECT_EQ(Load("data/scenes/Room.lua"), "-- room from the pack");
    EXPECT_EQ(Load("data/sounds/bytes.bin"), AllBytes());
    EXPECT_EQ(Load("data/empty.txt"), "");
    EXPECT_EQ(Load("data/both.txt"), "pack copy") << "the pack comes before the disk";
    EXPECT_TRUE(engine->LogLines().empty());
}

TEST_F(ResourcePackTest, NamesMatchIgnoringCaseWithBackslashesAsSlashes) {
    ASSERT_TRUE(engine->Resource_AttachPack(pak.c_str(), "secret7"));
    for (const char* name : {"data/scenes/Room.lua", "DATA\\SCENES\\ROOM.LUA", "Data/Scenes\\room.Lua",
                             "./data/scenes/room.lua"})
        EXPECT_EQ(Load(name), "-- room from the pack") << name;
    EXPECT_EQ(Load("data/scenes"), "<null>") << "folders are not files";
    EXPECT_EQ(Load("data/scenes/Room.lua.bak"), "<null>");
    EXPECT_EQ(Load(""), "<null>");
}

TEST_F(ResourcePackTest, MissingFilesFallBackToTheDisk) {
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "secret7"));
    EXPECT_EQ(Load("data/Disk/Only.TXT"), "disk only");
    EXPECT_EQ(Load("DATA\\disk\\only.txt"), "disk only") << "disk names match ignoring case too";
    // A name starting with '/' is a disk path and never an entry of the pack.
    EXPECT_EQ(Load(tmp.Str() + "/data/both.txt"), "disk copy");
    EXPECT_EQ(Load("/data/scenes/Room.lua"), "<null>");
    EXPECT_EQ(Load("data/nowhere.txt"), "<null>");
    EXPECT_EQ(Load("data/Disk"), "<null>") << "a folder on disk is no file";
}

TEST_F(ResourcePackTest, WrongOrMissingPasswordIsRefusedWithALogLine) {
    for (const char* password : {"secret8", "", static_cast<const char*>(nullptr)}) {
        engine->ClearLog();
        EXPECT_FALSE(engine->Resource_AttachPack("data.pak", password));
        EXPECT_TRUE(LoggedStartingWith("Can't attach resource pack " + pak + ": ")) << (password ? password : "null");
        for (const auto& line : engine->LogLines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        // The next line says it is the password and names the two places the game takes it from.
        ASSERT_EQ(engine->LogLines().size(), 2u);
        const std::string& help = engine->LogLines()[1];
        EXPECT_EQ(help.rfind("The pack's password is wrong or missing", 0), 0u) << help;
        EXPECT_NE(help.find("PACK_PASSWORD"), std::string::npos) << help;
        EXPECT_NE(help.find("PackPassword"), std::string::npos) << help;
    }
    EXPECT_EQ(Load("data/both.txt"), "disk copy") << "nothing was attached";
    EXPECT_EQ(Load("data/scenes/Room.lua"), "<null>");

    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "secret7"));
    EXPECT_FALSE(engine->Resource_AttachPack("data.pak", "secret8"));
    EXPECT_EQ(Load("data/both.txt"), "pack copy") << "a failed second attach keeps the pack that works";
}

// One wrong password in 256 passes a file's one-byte header check; its file then fails to inflate or to match its
// checksum as if damaged. Across many wrong passwords each must still be named as the cause.
TEST_F(ResourcePackTest, AWrongPasswordThatPassesAHeaderCheckByChanceIsStillNamed) {
    int unnamed = 0;
    std::string example;
    for (int i = 0; i < 1500; ++i) {
        const std::string password = "wrong" + std::to_string(i);
        engine->ClearLog();
        ASSERT_FALSE(engine->Resource_AttachPack("data.pak", password.c_str())) << password;
        if (LoggedStartingWith("The pack's password is wrong or missing")) continue;
        ++unnamed;
        if (example.empty() && !engine->LogLines().empty()) example = password + ": " + engine->LogLines()[0];
    }
    EXPECT_EQ(unnamed, 0) << example;
}

// A pack made of the data folder itself holds "scenes/..." where the game asks for "data/scenes/...": it is
// attached (the disk may still serve), and the log says what went wrong and how to pack it.
TEST_F(ResourcePackTest, APackMadeOneFolderTooDeepSaysSo) {
    const struct {
        const char* what;
        std::string folder;
        std::vector<std::string> lines;
    } cases[] = {
        {"the data folder packed", tmp.Str() + "/src/data",
         {"Resource pack " + tmp.Str() + "/deep.pak has no file under data/ (its first is both.txt)",
          "The game asks for its files as data/...: the pack was made one folder too deep; pack the folder that "
          "holds data/, not data/ itself"}},
        {"the folder holding data packed", tmp.Str() + "/src", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RunShell(PACKTOOL + " --password secret7 " + c.folder + " " + tmp.Str() + "/deep.pak"), 0);
        engine->ClearLog();
        EXPECT_TRUE(engine->Resource_AttachPack("deep.pak", "secret7"));
        EXPECT_EQ(engine->LogLines(), c.lines);
        engine->Resource_RemovePack("deep.pak");
    }
}

TEST_F(ResourcePackTest, NoWrongPasswordSlipsThroughTheOneByteHeaderCheck) {
    // Traditional encryption checks one byte of a file's header, so 1 wrong password in 256 passes it; only the
    // checksum of a decrypted file with content tells for sure. The empty file here has no such content.
    tmp.Write("two/a/empty", "");
    tmp.Write("two/b/some", "some content");
    const std::string two = tmp.Str() + "/two.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --password right " + tmp.Str() + "/two " + two), 0);
    ASSERT_TRUE(ResourcePack(two, "right").IsOpen());
    int accepted = 0;
    for (int i = 0; i < 1000; ++i) accepted += ResourcePack(two, "wrong" + std::to_string(i)).IsOpen() ? 1 : 0;
    EXPECT_EQ(accepted, 0);
}

TEST_F(ResourcePackTest, DamagedArchivesAreRefusedWithoutACrash) {
    const std::string whole = ReadFile(pak);
    ASSERT_GT(whole.size(), 100u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a zip", "this is plainly not a zip archive at all"},
        {"first half", whole.substr(0, whole.size() / 2)},
        {"last bytes cut", whole.substr(0, whole.size() - 7)},
        {"first bytes cut", whole.substr(7)},
    };
    for (const auto& c : cases) {
        WriteFile(tmp.Str() + "/bad.pak", c.bytes);
        engine->ClearLog();
        EXPECT_FALSE(engine->Resource_AttachPack("bad.pak", "secret7")) << c.what;
        EXPECT_TRUE(LoggedStartingWith("Can't attach resource pack ")) << c.what;
        EXPECT_FALSE(LoggedStartingWith("The pack's password")) << c.what << ": damage is no password fault";
    }
    EXPECT_FALSE(engine->Resource_AttachPack("missing.pak", "secret7"));
    EXPECT_FALSE(engine->Resource_AttachPack(nullptr, "secret7"));
}

// A claimed size is never trusted: an entry that claims more than its compressed bytes can give is refused with a
// log line, before anything is sized from the claim.
TEST_F(ResourcePackTest, EntriesThatLieAboutTheirSizeAreRefused) {
    ASSERT_EQ(LyingZip64Archive(5, 0).size(), 332u);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"near 2^64, stored", LyingZip64Archive(~std::uint64_t{0} - 1, 0)},
        {"near 2^64, deflated", LyingZip64Archive(~std::uint64_t{0} - 1, 8)},
        {"4 GiB, deflated", LyingZip64Archive(std::uint64_t{1} << 32, 8)},
        {"stored, more than its bytes", LyingZip64Archive(185, 0)},
        {"deflated past any ratio", LyingZip64Archive(184u * 1100u, 8)},
        {"compressed size past the archive", LyingZip64Archive(1u << 20, 0, 1u << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(tmp.Str() + "/lying.pak", c.bytes);
        engine->ClearLog();
        ResourcePack pack(tmp.Str() + "/lying.pak", "secret7");
        EXPECT_FALSE(pack.Contains("a.txt"));
        engine->Resource_AttachPack("lying.pak", "secret7");
        EXPECT_EQ(Load("a.txt"), "<null>");
        EXPECT_TRUE(LoggedStartingWith("Resource pack " + tmp.Str() + "/lying.pak: refused entry a.txt: ") ||
                    LoggedStartingWith("Can't attach resource pack " + tmp.Str() + "/lying.pak"));
        engine->Resource_RemovePack("lying.pak");
    }
}

TEST_F(ResourcePackTest, ADamagedFileInsideAGoodPackIsLoggedAndNotReturned) {
    // Spoil the stored bytes of the largest entry (not the one the password check reads).
    std::string bytes = ReadFile(pak);
    const std::string stored = "data/sounds/bytes.bin";
    const auto at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + stored.size() + 40; i < at + stored.size() + 60; ++i) bytes[i] ^= 0x5A;
    WriteFile(pak, bytes);
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "secret7"));
    EXPECT_EQ(Load("data/scenes/Room.lua"), "-- room from the pack");
    engine->ClearLog();
    EXPECT_EQ(Load("data/sounds/bytes.bin"), "<null>");
    EXPECT_TRUE(LoggedStartingWith("Can't read resource data/sounds/bytes.bin from pack " + pak + ": "));
}

// Stored files (pictures, sounds) are decrypted by the pack itself, block by block; damage shows as libzip's own
// checksum error.
TEST_F(ResourcePackTest, StoredEncryptedFilesReadByteExactAndDamageIsCaught) {
    std::string picture;
    for (int i = 0; i < 300 * 1024; ++i) picture += static_cast<char>((i * 131 + i / 977) & 0xFF);
    tmp.Write("stored/data/big.png", picture);
    tmp.Write("stored/data/small.jpg", "tiny");
    tmp.Write("stored/data/none.ogg", "");
    const std::string stored = tmp.Str() + "/stored.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --password secret7 " + tmp.Str() + "/stored " + stored), 0);
    {
        ResourcePack pack(stored, "secret7");
        ASSERT_TRUE(pack.IsOpen()) << pack.Error();
        std::string out(picture.size(), '\0');
        std::string why;
        ASSERT_TRUE(pack.ReadInto("data/big.png", out.data(), out.size(), &why)) << why;
        EXPECT_EQ(out, picture);
        // A look at the first bytes only (a picture's header), here and in a compressed file of the same pack.
        char head[24];
        ASSERT_TRUE(pack.ReadPrefix("data/big.png", head, sizeof head));
        EXPECT_EQ(std::string(head, sizeof head), picture.substr(0, sizeof head));
        EXPECT_FALSE(pack.ReadPrefix("data/small.jpg", head, sizeof head)) << "shorter than asked for";
        EXPECT_FALSE(pack.ReadPrefix("data/missing.png", head, 1));
    }
    {
        ResourcePack pack(pak, "secret7");
        ASSERT_TRUE(pack.IsOpen()) << pack.Error();
        char head[8];
        ASSERT_TRUE(pack.ReadPrefix("data/sounds/bytes.bin", head, sizeof head));
        EXPECT_EQ(std::string(head, sizeof head), AllBytes().substr(0, sizeof head));
        ResourcePack wrong(pak, "secret8");
        EXPECT_FALSE(wrong.ReadPrefix("data/sounds/bytes.bin", head, sizeof head));
    }
    ASSERT_TRUE(engine->Resource_AttachPack("stored.pak", "secret7"));
    EXPECT_EQ(Load("data/small.jpg"), "tiny");
    EXPECT_EQ(Load("data/none.ogg"), "");
    EXPECT_TRUE(engine->LogLines().empty());
    engine->Resource_RemoveAllPacks();

    std::string bytes = ReadFile(stored);
    const auto at = bytes.find("data/big.png");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 1000; i < at + 1010; ++i) bytes[i] ^= 0x33;
    WriteFile(stored, bytes);
    ASSERT_TRUE(engine->Resource_AttachPack("stored.pak", "secret7"));
    EXPECT_EQ(Load("data/big.png"), "<null>");
    EXPECT_EQ(engine->LogLines(), std::vector<std::string>{"Can't read resource data/big.png from pack " + stored +
                                                           ": CRC error"});
}

// Several threads reading one pack at once each get whole, exact files.
TEST_F(ResourcePackTest, ReadsFromManyThreadsAtOnceAreExact) {
    std::string picture(200 * 1024, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7 + i / 1024) & 0xFF);
    tmp.Write("src/data/pic.png", picture);
    ASSERT_EQ(RunShell(PACKTOOL + " --password secret7 " + tmp.Str() + "/src " + pak), 0);
    ResourcePack pack(pak, "secret7");
    ASSERT_TRUE(pack.IsOpen());
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < 2 * ResourcePack::READ_HANDLES; ++t) {
        readers.emplace_back([&] {
            for (int round = 0; round < 10; ++round) {
                std::vector<std::uint8_t> a, b;
                if (!pack.Read("data/pic.png", a) || std::string(a.begin(), a.end()) != picture) ++wrong;
                if (!pack.Read("data/sounds/bytes.bin", b) || std::string(b.begin(), b.end()) != AllBytes()) ++wrong;
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(ResourcePackPeer::HandleCount(pack), 1u);
    EXPECT_LE(ResourcePackPeer::HandleCount(pack), ResourcePack::READ_HANDLES);
}

// A read that leaves by an exception while it holds an archive handle gives the handle back: after more such reads
// than there are handles, a read still finds one (rather than waiting for ever).
TEST_F(ResourcePackTest, AReadLeftByAnExceptionGivesItsHandleBack) {
    // Shared with the reader below, which outlives this test if it never returns.
    const auto pack = std::make_shared<ResourcePack>(pak, "secret7");
    ASSERT_TRUE(pack->IsOpen());
    ResourcePackPeer::SetReadHook(*pack, [] { throw std::bad_alloc(); });
    for (std::size_t i = 0; i < 2 * ResourcePack::READ_HANDLES; ++i) {
        std::vector<std::uint8_t> bytes;
        EXPECT_THROW(pack->Read("data/sounds/bytes.bin", bytes), std::bad_alloc);
    }
    ResourcePackPeer::SetReadHook(*pack, nullptr);
    std::promise<std::string> read;
    std::future<std::string> result = read.get_future();
    std::thread([pack, done = std::move(read)]() mutable {
        std::vector<std::uint8_t> bytes;
        pack->Read("data/sounds/bytes.bin", bytes);
        done.set_value(std::string(bytes.begin(), bytes.end()));
    }).detach();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "no handle came back";
    EXPECT_EQ(result.get(), AllBytes());
    EXPECT_LE(ResourcePackPeer::HandleCount(*pack), ResourcePack::READ_HANDLES);
}

// Readers that open archive handles side by side make libzip's time conversions at once, while another thread of
// the program converts times too: with the time zone settled as main settles it before any thread starts (the test
// main does the same), ThreadSanitizer reports no race. Each reader holds its handle until every one holds one, so
// each has opened its own.
namespace {
std::latch* g_everyReaderHoldsAHandle = nullptr;
} // namespace

TEST_F(ResourcePackTest, HandlesOpenedSideBySideLeaveTheTimeZoneAlone) {
    ASSERT_NE(std::getenv("TZ"), nullptr) << "settled before the tests begin";
    tmp.Write("src/data/deflated.txt", std::string(100000, 'z')); // decrypted by libzip itself
    // Many entries: opening a handle reads each one's time, long enough for the readers' openings to meet.
    for (int i = 0; i < 2000; ++i) tmp.Write("src/data/many/" + std::to_string(i) + ".txt", "x");
    ASSERT_EQ(RunShell(PACKTOOL + " --password secret7 " + tmp.Str() + "/src " + pak), 0);
    std::atomic<bool> readersDone{false};
    std::thread clock([&] {
        for (std::time_t t = 0; !readersDone; t += 3600) {
            std::tm local{};
            localtime_r(&t, &local);
            std::mktime(&local);
        }
    });
    ResourcePack pack(pak, "secret7");
    ASSERT_TRUE(pack.IsOpen());
    std::latch start(ResourcePack::READ_HANDLES);
    std::latch everyReaderHoldsAHandle(ResourcePack::READ_HANDLES);
    g_everyReaderHoldsAHandle = &everyReaderHoldsAHandle;
    ResourcePackPeer::SetReadHook(pack, [] { g_everyReaderHoldsAHandle->arrive_and_wait(); });
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (std::size_t t = 0; t < ResourcePack::READ_HANDLES; ++t) {
        readers.emplace_back([&] {
            start.arrive_and_wait();
            std::vector<std::uint8_t> bytes;
            if (!pack.Read("data/deflated.txt", bytes) || bytes != std::vector<std::uint8_t>(100000, 'z')) ++wrong;
        });
    }
    for (std::thread& reader : readers) reader.join();
    readersDone = true;
    clock.join();
    ResourcePackPeer::SetReadHook(pack, nullptr);
    g_everyReaderHoldsAHandle = nullptr;
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ResourcePackPeer::HandleCount(pack), ResourcePack::READ_HANDLES) << "each reader opened a handle of its own";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(pack.Read("data/sounds/bytes.bin", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), AllBytes());
}

// Further archive handles are opened by the reads that need them, never in the background (the pack starts no
// thread that could): a pack read by one thread at a time keeps its first handle only.
TEST_F(ResourcePackTest, FurtherHandlesOpenOnlyForReadsAtTheSameTime) {
    const int threadsBefore = ThreadCount();
    ResourcePack pack(pak, "secret7");
    ASSERT_TRUE(pack.IsOpen());
    EXPECT_EQ(ThreadCount(), threadsBefore) << "no thread of its own";
    EXPECT_EQ(ResourcePackPeer::HandleCount(pack), 1u);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(pack.Read("data/sounds/bytes.bin", bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), AllBytes());
    }
    EXPECT_EQ(ResourcePackPeer::HandleCount(pack), 1u);
}

TEST_F(ResourcePackTest, AnArchiveMadeWithTheZipCommandIsRead) {
    if (RunShell("command -v zip") != 0) GTEST_SKIP() << "the zip command is not installed";
    const std::string made = tmp.Str() + "/zipped.pak";
    ASSERT_EQ(RunShell("cd " + tmp.Str() + "/src && zip -q -r -P 'zip pass' " + made + " ."), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("zipped.pak", "zip pass"));
    EXPECT_EQ(Load("DATA\\SOUNDS\\BYTES.BIN"), AllBytes());
    EXPECT_EQ(Load("data/scenes/room.lua"), "-- room from the pack");
    EXPECT_FALSE(engine->Resource_AttachPack("zipped.pak", "zip pas"));
    // Stored, not compressed: the pack decrypts these itself, whichever check byte the zip command wrote.
    const std::string plain = tmp.Str() + "/stored-zipped.pak";
    ASSERT_EQ(RunShell("cd " + tmp.Str() + "/src && zip -q -r -0 -P 'zip pass' " + plain + " ."), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("stored-zipped.pak", "zip pass"));
    EXPECT_EQ(Load("data/sounds/bytes.bin"), AllBytes());
    EXPECT_EQ(Load("data/empty.txt"), "");
    EXPECT_FALSE(engine->Resource_AttachPack("stored-zipped.pak", "zip pas"));
}

TEST_F(ResourcePackTest, PacksAreSearchedInTheOrderAttachedAndCanBeRemoved) {
    tmp.Write("patch/data/both.txt", "patched");
    ASSERT_EQ(RunShell(PACKTOOL + " --no-password " + tmp.Str() + "/patch " + tmp.Str() + "/patch.pak"), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("patch.pak", "ignored for plain files"));
    ASSERT_TRUE(engine->Resource_AttachPack("data.pak", "secret7"));
    EXPECT_EQ(Load("data/both.txt"), "patched");
    EXPECT_EQ(Load("data/empty.txt"), "");
    engine->Resource_RemovePack("patch.pak");
    EXPECT_EQ(Load("data/both.txt"), "pack copy");
    engine->Resource_RemoveAllPacks();
    EXPECT_EQ(Load("data/both.txt"), "disk copy");
}

TEST_F(ResourcePackTest, MakePathIsTheProgramFolderOrANameBelowIt) {
    const std::string folder = tmp.Str() + "/";
    EXPECT_EQ(engine->Resource_MakePath(nullptr), folder);
    EXPECT_EQ(engine->Resource_MakePath(""), folder);
    EXPECT_EQ(engine->Resource_MakePath("data\\particles\\"), folder + "data/particles/");
    EXPECT_EQ(engine->Resource_MakePath("/abs/file.ptc"), std::string("/abs/file.ptc"));
}

// The picture workers read from a copy of the program folder: a picture they decoded from the old folder is not
// handed out for the new one.
TEST_F(ResourcePackTest, PicturesAskedForAheadComeFromTheProgramFolderOfTheirLoad) {
    engine->SetPictureWorkers(2);
    const std::string fixtures = TEST_SOURCE_DIR "/gui/fixtures/";
    std::filesystem::create_directories(tmp.Path() / "old/data");
    std::filesystem::create_directories(tmp.Path() / "new/data");
    std::filesystem::copy_file(fixtures + "knob.png", tmp.Path() / "old/data/pic.png");
    std::filesystem::copy_file(fixtures + "normal.png", tmp.Path() / "new/data/pic.png");
    engine->SetProgramFolder(tmp.Str() + "/old");
    for (int round = 0; round < 3; ++round) {
        engine->Texture_Prefetch({"data/pic.png"}, PictureUse::BeforeFirstFrame);
        // A worker has decoded it from the old folder before the folder changes (a bounded wait).
        for (int i = 0; i < 20000 && !EngineBasePeer::IsDecodedAhead(*engine, "data/pic.png"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(EngineBasePeer::IsDecodedAhead(*engine, "data/pic.png")) << "round " << round;
        engine->SetProgramFolder(tmp.Str() + (round % 2 ? "/old" : "/new"));
        EXPECT_EQ(std::string(engine->Resource_MakePath(nullptr)), tmp.Str() + (round % 2 ? "/old/" : "/new/"));
        const HTEXTURE tex = engine->Texture_Load("data/pic.png");
        EXPECT_EQ(engine->Texture_GetWidth(tex), round % 2 ? 10 : 40) << "round " << round;
        engine->Texture_Free(tex);
    }
}

TEST_F(ResourcePackTest, SoundsLoadByNameThroughThePack) {
    const auto ogg = testsounds::SineOgg(0.5, 441.0, 0.5);
    const auto wav = testsounds::SineWav(0.5, 441.0, 0.25);
    tmp.Write("snd/data/sounds/music/Theme.ogg", std::string(ogg.begin(), ogg.end()));
    tmp.Write("snd/data/sounds/effects/click.wav", std::string(wav.begin(), wav.end()));
    ASSERT_EQ(RunShell(PACKTOOL + " " + tmp.Str() + "/snd " + tmp.Str() + "/snd.pak"), 0);
    ASSERT_TRUE(engine->Resource_AttachPack("snd.pak", "w5ezo2ap")) << "packtool's default password";
    const HEFFECT music = engine->Effect_Load("data\\sounds\\music\\theme.OGG");
    const HSTREAM click = engine->Stream_Load("Data/Sounds/Effects/Click.wav");
    ASSERT_NE(music, 0u);
    ASSERT_NE(click, 0u);
    EXPECT_NEAR(engine->Channel_GetLength(engine->Effect_PlayEx(music, 100, 0, 1.0f, true)), 0.5f, 0.001f);
    EXPECT_NEAR(engine->Channel_GetLength(engine->Stream_Play(click, false, 100)), 0.25f, 0.001f);
    std::vector<float> out(2 * 4410);
    engine->Mixer().Mix(out.data(), 4410);
    EXPECT_NEAR(testsounds::Rms(out, 0), 2 * testsounds::SineRms(0.5), 0.03) << "two in-phase tones add up";
}

TEST(ResourcePackNames, NormalisedNamesUseSlashesAndLowerCase) {
    EXPECT_EQ(ResourcePack::NormaliseName("Data\\Scenes/ROOM.Lua"), "data/scenes/room.lua");
    EXPECT_EQ(ResourcePack::NormaliseName("././A"), "a");
    EXPECT_EQ(ResourcePack::NormaliseName("/Abs"), "/abs") << "an absolute name keeps its slash";
    EXPECT_EQ(ResourcePack::NormaliseName("Ä.PNG"), "Ä.png") << "bytes beyond ASCII are left as they are";
}
