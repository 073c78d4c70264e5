/*
 * Tests os::MatchPattern, a case-insensitive match with "*" and "?", and the folder listings built
 * on it. ListFiles gives the sorted names of matching files, skipping dot names, folders and
 * dangling links. ListFolder gives every entry flagged as file or folder, and a missing folder
 * gives nothing.
 */
#include "platform/os/FolderWalk.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FolderWalk, PatternsMatchIgnoringCase) {
    // "*.*" matches a name with no dot, and "*" matches the empty name. "*ab?" must backtrack past
    // the first "ab" of "abcabd", and "a*a*a*a" needs at least four a's.
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"fire.ptc", "*.ptc", true},      {"FIRE.PTC", "*.ptc", true},     {"fire.ptc.bak", "*.ptc", false},
        {"fire.ptcx", "*.ptc", false},    {"ptc", "*.ptc", false},         {".ptc", "*.ptc", true},
        {"a.b.ptc", "*.ptc", true},       {"fire.ptc", "f?re.*", true},    {"fre.ptc", "f?re.*", false},
        {"anything", "*", true},          {"no_dot", "*.*", true},         {"", "*", true},
        {"abcabd", "*ab?", true},         {"aaa", "a*a*a*a", false},       {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::MatchPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FolderWalk, ListsSortedMatchesAndSkipsDotNames) {
    TempDir tmp;
    for (const char* name : {"b.ptc", "A.PTC", "c.txt", ".hidden.ptc", "a2.ptc"}) tmp.Write(name, "x");
    std::filesystem::create_directories(tmp.Path() / "folder.ptc");
    std::filesystem::create_symlink(tmp.Path() / "nowhere", tmp.Path() / "dangling.ptc");
    std::filesystem::create_symlink(tmp.Path() / "b.ptc", tmp.Path() / "link.ptc");

    // "A.PTC" comes before "a2.ptc" because the sort is by bytes, with 'A' before 'a'. The link to
    // b.ptc counts as a file.
    EXPECT_EQ(os::ListFiles(tmp.Str(), "*.ptc"), (std::vector<std::string>{"A.PTC", "a2.ptc", "b.ptc", "link.ptc"}));

    const auto all = os::ListFolder(tmp.Str() + "/");
    std::vector<std::string> names;
    for (const auto& e : all) names.push_back(e.name + (e.isFolder ? "/" : ""));
    // The folder is listed and flagged, while the dangling link and the dot name are still left
    // out.
    EXPECT_EQ(names, (std::vector<std::string>{"A.PTC", "a2.ptc", "b.ptc", "c.txt", "folder.ptc/", "link.ptc"}));
}

TEST(FolderWalk, AMissingFolderGivesNothing) {
    TempDir tmp;
    EXPECT_TRUE(os::ListFolder(tmp.Str() + "/missing", "*").empty());
    // A path that names a file, not a folder, also lists nothing.
    EXPECT_TRUE(os::ListFiles(tmp.Write("file", "x"), "*").empty());
}
