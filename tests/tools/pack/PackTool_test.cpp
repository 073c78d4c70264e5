/*
 * Runs the built packtool through the shell on a small folder tree and checks the archive it
 * writes, both with libzip and through ResourcePack. SetUp fills a fresh TempDir with five files
 * for each test, and ListZip reads back each entry's name, encryption and compression. The tests
 * cover sort order, encryption, where the password comes from, an output inside the input folder,
 * an empty folder and exit codes.
 */
#include "platform/engine/ResourcePack.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// The tool's path, built from the TOOLS_BINARY_DIR macro at compile time.
const std::string PACKTOOL = TOOLS_BINARY_DIR "/pack/packtool";

struct ZipEntry {
    std::string name;
    std::uint16_t encryption;
    std::int32_t compression;
};

std::vector<ZipEntry> ListZip(const std::string& path) {
    std::vector<ZipEntry> entries;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    // An archive that does not open gives an empty list, which the name checks then report as a
    // mismatch.
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        // An entry whose stat fails is left out rather than recorded with unset fields.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0)
            entries.push_back({st.name, st.encryption_method, static_cast<std::int32_t>(st.comp_method)});
    }
    zip_discard(archive);
    return entries;
}

class PackTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The names differ in case and depth and include one .ogg, so both the order and the
        // store-or-deflate choice show; each file's content names its own path, so a read shows
        // which entry came back.
        for (const char* name : {"data/b.txt", "data/A.txt", "data/sub/z.lua", "data/sub/music.ogg", "top.txt"})
            tmp.Write(std::string("in/") + name, std::string("content of ") + name);
    }
    std::string In() const { return tmp.Str() + "/in"; }
    TempDir tmp;
};

} // namespace

TEST_F(PackTool, PacksEveryFileSortedRelativeAndEncrypted) {
    const std::string out = tmp.Str() + "/out.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --password pw " + In() + " " + out), 0);
    const auto entries = ListZip(out);
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name);
        EXPECT_EQ(e.encryption, ZIP_EM_TRAD_PKWARE) << e.name;
        // The .ogg file must be stored as it is, and every other file deflated.
        EXPECT_EQ(e.compression, e.name.ends_with(".ogg") ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << e.name;
    }
    // "data/A.txt" comes before "data/b.txt" because capitals have lower byte values, so the
    // expected order is plain byte order.
    EXPECT_EQ(names, (std::vector<std::string>{"data/A.txt", "data/b.txt", "data/sub/music.ogg", "data/sub/z.lua",
                                               "top.txt"}));
    ResourcePack pack(out, "pw");
    ASSERT_TRUE(pack.IsOpen()) << pack.Error();
    std::vector<std::uint8_t> bytes;
    // Backslashes and capitals here check that ResourcePack finds "data/sub/z.lua" whatever the
    // separator and case.
    ASSERT_TRUE(pack.Read("DATA\\SUB\\Z.LUA", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "content of data/sub/z.lua");
    // A password that differs only in case must not open the pack.
    EXPECT_FALSE(ResourcePack(out, "pW").IsOpen());
}

TEST_F(PackTool, OrdinaryUnzipReadsOurPack) {
    // Skipped rather than failed on machines without unzip.
    if (RunShell("command -v unzip") != 0) GTEST_SKIP() << "the unzip command is not installed";
    const std::string out = tmp.Str() + "/out.pak";
    // The "--password=pw" form is checked here, besides the spaced form of the test above.
    ASSERT_EQ(RunShell(PACKTOOL + " --password=pw " + In() + " " + out), 0);
    ASSERT_EQ(RunShell("unzip -q -P pw " + out + " -d " + tmp.Str() + "/x"), 0);
    EXPECT_EQ(RunShell("diff -r " + In() + " " + tmp.Str() + "/x"), 0);
    // -o keeps unzip from stopping to prompt, so a nonzero status comes from the wrong password.
    EXPECT_NE(RunShell("unzip -q -o -P px " + out + " -d " + tmp.Str() + "/y"), 0);
}

TEST_F(PackTool, PasswordComesFromTheOptionElseTheEnvironmentElseTheGameDefault) {
    const struct {
        const char* env;
        const char* option;
        const char* opens;
    } cases[] = {
        {"", "", "w5ezo2ap"},
        {"PACK_PASSWORD=fromenv ", "", "fromenv"},
        {"PACK_PASSWORD=fromenv ", "--password fromopt ", "fromopt"},
    };
    // Every case writes to the same p.pak, so each check sees only the file just written.
    for (const auto& c : cases) {
        const std::string out = tmp.Str() + "/p.pak";
        // The env text goes before the command, so PACK_PASSWORD is set for that one run only; in
        // the first case neither source is given and the game's default must open the pack.
        ASSERT_EQ(RunShell(std::string(c.env) + PACKTOOL + " " + c.option + In() + " " + out), 0);
        EXPECT_TRUE(ResourcePack(out, c.opens).IsOpen()) << c.env << c.option;
        EXPECT_FALSE(ResourcePack(out, "other").IsOpen()) << c.env << c.option;
    }
    const std::string plain = tmp.Str() + "/plain.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " --no-password " + In() + " " + plain), 0);
    for (const auto& e : ListZip(plain)) EXPECT_EQ(e.encryption, ZIP_EM_NONE) << e.name;
    // An unencrypted pack opens with an empty password.
    EXPECT_TRUE(ResourcePack(plain, "").IsOpen());
}

TEST_F(PackTool, AnOutputInsideTheFolderIsNotPackedIntoItself) {
    const std::string out = In() + "/data.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " " + In() + " " + out), 0);
    // On the second run the first pack lies inside In(); the count of 5 below shows it was not
    // packed into the new one.
    ASSERT_EQ(RunShell(PACKTOOL + " " + In() + " " + out), 0) << "a second run replaces the first pack";
    EXPECT_EQ(ListZip(out).size(), 5u);
}

TEST_F(PackTool, AnEmptyFolderGivesAnEmptyPackThatOpens) {
    std::filesystem::create_directories(tmp.Path() / "empty");
    const std::string out = tmp.Str() + "/empty.pak";
    ASSERT_EQ(RunShell(PACKTOOL + " " + tmp.Str() + "/empty " + out), 0);
    ResourcePack pack(out, "w5ezo2ap");
    EXPECT_TRUE(pack.IsOpen()) << pack.Error();
    EXPECT_TRUE(pack.FirstName().empty()) << "no file";
    // A successful run leaves no ".partial" file next to the pack.
    EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
}

TEST_F(PackTool, WrongUsageAndFailuresGiveDistinctExitCodes) {
    // Exit code 2 for usage errors: no arguments, no output, an unknown option, an extra argument
    // and an option without its value; --help exits with 0.
    EXPECT_EQ(RunShell(PACKTOOL), 2);
    EXPECT_EQ(RunShell(PACKTOOL + " " + In()), 2);
    EXPECT_EQ(RunShell(PACKTOOL + " --bogus " + In() + " x.pak"), 2);
    EXPECT_EQ(RunShell(PACKTOOL + " " + In() + " x.pak extra"), 2);
    EXPECT_EQ(RunShell(PACKTOOL + " --password"), 2);
    EXPECT_EQ(RunShell(PACKTOOL + " --help"), 0);
    // Exit code 1 for failures while running: a missing input folder or an output folder that does
    // not exist.
    EXPECT_EQ(RunShell(PACKTOOL + " " + tmp.Str() + "/missing " + tmp.Str() + "/x.pak"), 1);
    EXPECT_EQ(RunShell(PACKTOOL + " " + In() + " " + tmp.Str() + "/no/such/dir/x.pak"), 1);
    // The failed run with a missing input left no x.pak in the test's folder.
    EXPECT_FALSE(std::filesystem::exists(tmp.Str() + "/x.pak"));
}
