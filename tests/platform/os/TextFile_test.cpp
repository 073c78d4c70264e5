#include "platform/os/TextFile.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Only what an interrupted replacing write of one of the named files leaves is removed.
TEST(TextFile, StaleTemporariesOfTheNamedFilesAreRemovedAndNothingElse) {
    TempDir dir;
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"settings.dat.Ab12Cd", true},
        {"player1.sav.q9Z0aa", true},
        {"settings.dat", false},
        {"player1.sav", false},
        {"other.sav.abc123", false},      // not a file of ours
        {"settings.dat.abc12", false},    // five characters
        {"settings.dat.abc1234", false},  // seven
        {"settings.dat.ab-123", false},   // not what mkstemp writes
        {"xsettings.dat.abc123", false},
        {"notes.txt", false},
    };
    for (const auto& c : cases) dir.Write(c.name, "x");
    std::filesystem::create_directory(dir.Path() / "player1.sav.folder");
    std::filesystem::create_symlink(dir.Path() / "notes.txt", dir.Path() / "player1.sav.link01");

    const std::vector<std::string> removed = RemoveStaleTemporaries(dir.Str(), {"settings.dat", "player1.sav"});
    EXPECT_EQ(removed.size(), 2u);
    for (const auto& c : cases) EXPECT_EQ(std::filesystem::exists(dir.Path() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "player1.sav.folder"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "player1.sav.link01"));
    EXPECT_TRUE(RemoveStaleTemporaries(dir.Str() + "/missing", {"settings.dat"}).empty());
}

// A copy keeps the file's bytes under the first free name, once for the same bytes, and never replaces a copy;
// nothing of a copy is left under a temporary name.
TEST(TextFile, KeepCopyKeepsTheBytesOnceAndNeverReplacesACopy) {
    TempDir dir;
    const std::string path = dir.Write("player1.sav", std::string("guiAge = 3\0\xff\n", 14));
    const std::string first = path + ".kept";

    KeptCopy kept = KeepCopy(path, ".kept");
    EXPECT_TRUE(kept.made);
    EXPECT_EQ(kept.path, first);
    EXPECT_EQ(ReadFile(first), ReadFile(path));
    kept = KeepCopy(path, ".kept");
    EXPECT_FALSE(kept.made) << "the same bytes are kept already";
    EXPECT_EQ(kept.path, first);

    // Other bytes of the same length, then a longer file: each gets the next free name.
    const std::string copies[] = {std::string("guiAge = 4\0\xff\n", 14), "guiAge = 3 and more"};
    for (std::size_t i = 0; i < std::size(copies); ++i) {
        dir.Write("player1.sav", copies[i]);
        kept = KeepCopy(path, ".kept");
        EXPECT_TRUE(kept.made);
        EXPECT_EQ(kept.path, first + "." + std::to_string(i + 2));
        EXPECT_EQ(ReadFile(kept.path), copies[i]);
    }
    EXPECT_EQ(ReadFile(first), std::string("guiAge = 3\0\xff\n", 14));
    // A name taken by something that is no file is passed over.
    std::filesystem::create_directory(first + ".4");
    dir.Write("player1.sav", "fourth");
    EXPECT_EQ(KeepCopy(path, ".kept").path, first + ".5");

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 5) << "the file and its four copies, no temporary";
}

TEST(TextFile, KeepCopyMakesNothingWhenNoNameIsFreeOrThereIsNoFile) {
    TempDir dir;
    const std::string path = dir.Write("settings.dat", "settings = {");
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        dir.Write("settings.dat.kept" + (n == 1 ? std::string() : "." + std::to_string(n)),
                  "other " + std::to_string(n));
    const KeptCopy none = KeepCopy(path, ".kept");
    EXPECT_TRUE(none.path.empty());
    EXPECT_FALSE(none.made);
    EXPECT_EQ(ReadFile(path + ".kept"), "other 1");
    EXPECT_TRUE(KeepCopy(dir.Str() + "/missing.sav", ".kept").path.empty());
    std::filesystem::create_directory(dir.Path() / "folder.sav");
    EXPECT_TRUE(KeepCopy(dir.Str() + "/folder.sav", ".kept").path.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "folder.sav.kept"));
}
