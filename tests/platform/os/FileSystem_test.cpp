/*
 * Tests the path helpers in os. CreateFolders builds every missing level and fails where a file
 * blocks the way. The existence checks tell files from folders. JoinPath and WithTrailingSlash
 * normalise slashes. FindPathIgnoringCase maps each component to its on-disk spelling.
 * ReadWholeFile reads only regular files within a byte limit and leaves the buffer empty on any
 * failure.
 */
#include "platform/os/FileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(FileSystem, CreateFoldersMakesEveryMissingParentAndAcceptsExistingOnes) {
    TempDir tmp;
    // The doubled slash and the trailing slash must both be accepted.
    const std::string deep = tmp.Str() + "/a/b//c/";
    EXPECT_FALSE(os::PathExists(deep));
    EXPECT_TRUE(os::CreateFolders(deep));
    EXPECT_TRUE(os::IsFolder(tmp.Str() + "/a/b/c"));
    EXPECT_TRUE(os::CreateFolders(deep)) << "an existing folder is success";
    // An empty path is a failure, not the current folder.
    EXPECT_FALSE(os::CreateFolders(""));
}

TEST(FileSystem, CreateFoldersFailsWhereAFileIsInTheWay) {
    TempDir tmp;
    const std::string file = tmp.Write("plain", "x");
    EXPECT_TRUE(os::IsFile(file));
    EXPECT_FALSE(os::IsFolder(file));
    EXPECT_FALSE(os::CreateFolders(file));
    // The blocking file sits in the middle of the path, not at its end.
    EXPECT_FALSE(os::CreateFolders(file + "/below"));
    EXPECT_TRUE(os::IsFile(file)) << "the file is left alone";
}

TEST(FileSystem, ExistenceTestsTellFilesFoldersAndNothing) {
    TempDir tmp;
    const std::string file = tmp.Write("f.txt", "");
    EXPECT_TRUE(os::PathExists(file));
    EXPECT_TRUE(os::PathExists(tmp.Str()));
    EXPECT_TRUE(os::IsFolder(tmp.Str()));
    EXPECT_FALSE(os::IsFile(tmp.Str()));
    EXPECT_FALSE(os::PathExists(tmp.Str() + "/missing"));
    EXPECT_FALSE(os::PathExists(""));
}

TEST(FileSystem, JoinPathPutsExactlyOneSlashBetween) {
    // Trailing slashes on the folder and leading slashes on the name collapse to one. An empty
    // side gives the other side unchanged, and "/" with "tmp" gives "/tmp", not "//tmp".
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/save", "settings.dat", "/save/settings.dat"},
        {"/save/", "settings.dat", "/save/settings.dat"},
        {"/save//", "/settings.dat", "/save/settings.dat"},
        {"", "settings.dat", "settings.dat"},
        {"/save", "", "/save"},
        {"/", "tmp", "/tmp"},
        {"rel", "a/b", "rel/a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(os::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    EXPECT_EQ(os::WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(os::WithTrailingSlash("/a/"), "/a/");
    // An empty path stays empty rather than becoming "/".
    EXPECT_EQ(os::WithTrailingSlash(""), "");
}

TEST(FileSystem, FindPathIgnoringCaseResolvesEachComponent) {
    TempDir tmp;
    const std::string exact = tmp.Write("Data/Scenes/room.PNG", "x");
    const std::string base = tmp.Str();
    EXPECT_EQ(os::FindPathIgnoringCase(base + "/data/scenes/ROOM.png"), exact);
    EXPECT_EQ(os::FindPathIgnoringCase(base + "/Data/Scenes/room.PNG"), exact);
    // The doubled slash becomes one, but "." is kept as written; only the named components take
    // their on-disk case.
    EXPECT_EQ(os::FindPathIgnoringCase(base + "//DATA/./scenes/room.png"),
              exact.substr(0, base.size()) + "/Data/./Scenes/room.PNG");
    // A path that ends in a folder resolves as well.
    EXPECT_EQ(os::FindPathIgnoringCase(base + "/data/scenes"), base + "/Data/Scenes");
    EXPECT_EQ(os::FindPathIgnoringCase(base + "/data/missing.png"), "");
    EXPECT_EQ(os::FindPathIgnoringCase(""), "");

    // An exact name wins over a case variant that sorts first.
    const std::string lower = tmp.Write("Data/Scenes/room.png", "y");
    EXPECT_EQ(os::FindPathIgnoringCase(lower), lower);
    // Neither room.PNG nor room.png matches Room.png exactly, so the byte-order first wins: 'P'
    // (0x50) sorts before 'p' (0x70).
    EXPECT_EQ(os::FindPathIgnoringCase(base + "/data/scenes/Room.png"), exact) << "first variant in byte order";
}

TEST(FileSystem, ReadWholeFileReadsOnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    // The embedded zero byte shows the read is binary and does not stop at it.
    const std::string file = dir.Write("a.bin", std::string("ab\0c", 4));
    const struct {
        const char* what;
        std::string path;
        std::size_t limit;
        bool read;
    } cases[] = {
        {"file", file, 4, true},
        {"file over the limit", file, 3, false},
        {"folder", dir.Str(), 1u << 20, false},
        {"missing", dir.Str() + "/none", 1u << 20, false},
        {"device", "/dev/zero", 1u << 20, false},
        {"empty path", "", 1u << 20, false},
    };
    for (const auto& c : cases) {
        // The buffer starts non-empty, so a failure must clear it and a success must replace its
        // contents.
        std::vector<char> bytes{'x'};
        EXPECT_EQ(os::ReadWholeFile(c.path, bytes, c.limit), c.read) << c.what;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.read ? std::string("ab\0c", 4) : "") << c.what;
    }
}
