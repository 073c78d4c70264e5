#include "platform/os/TextFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
