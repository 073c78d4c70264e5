// The folders of the game form floors, lowest first: common/; platform/; include/luaVM/ and media/; minigames/
// and actions/ (the game's program-wide actions, which the mini-games are the lowest to call); scene/; gui/; menu/;
// core/. A source file includes only its own floor and lower ones, so the include graph
// between the folders has no cycle. This test reads every source's `#include "..."` lines and names each one that
// reaches a higher floor.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Floor of each folder, by the first part of the path an include names (include/luaVM/ is named "luaVM/...").
const std::map<std::string, int> FLOORS = {
    {"common", 0}, {"platform", 1}, {"luaVM", 2}, {"media", 2}, {"minigames", 3}, {"actions", 3},
    {"scene", 4},  {"gui", 5},      {"menu", 6},  {"core", 7},
};

// The source folders, relative to the repository, with the name their floor goes by.
const std::vector<std::pair<std::string, std::string>> SOURCE_FOLDERS = {
    {"common", "common"},   {"platform", "platform"},   {"include/luaVM", "luaVM"}, {"media", "media"},
    {"minigames", "minigames"}, {"actions", "actions"}, {"scene", "scene"}, {"gui", "gui"}, {"menu", "menu"},
    {"core", "core"},
};

// "file:line: include" for every include of a source below `root` that names a higher floor than the file's own.
std::vector<std::string> FindUpwardIncludes(const fs::path& root) {
    static const std::regex INCLUDE(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
    std::vector<std::string> found;
    for (const auto& [folder, floorName] : SOURCE_FOLDERS) {
        const int ownFloor = FLOORS.at(floorName);
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, INCLUDE)) continue;
                const auto target = FLOORS.find(match[1].str());
                if (target == FLOORS.end() || target->second <= ownFloor) continue;
                found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + ": " +
                                line);
            }
        }
    }
    return found;
}

} // namespace

TEST(LayeringTest, NoSourceIncludesAHigherFloor) {
    const fs::path root = fs::path(TEST_SOURCE_DIR).parent_path();
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    const std::vector<std::string> upward = FindUpwardIncludes(root);
    std::string list;
    for (const std::string& line : upward) list += "\n  " + line;
    EXPECT_TRUE(upward.empty()) << upward.size() << " includes reach a higher floor:" << list;
}

// The allocator's options and the return of free memory are the program's: only the platform layer's heap and
// the program's entry (core/main.cpp) touch them, never the game's own code.
TEST(LayeringTest, OnlyThePlatformAndMainTouchTheAllocator) {
    static const std::regex ALLOCATOR(R"(malloc_trim|mallopt|<malloc\.h>|platform/os/ProcessHeap\.h)");
    const fs::path root = fs::path(TEST_SOURCE_DIR).parent_path();
    std::string list;
    for (const auto& [folder, floorName] : SOURCE_FOLDERS) {
        if (floorName == "platform") continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string relative = fs::relative(entry.path(), root).string();
            if (relative == "core/main.cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(line, ALLOCATOR)) list += "\n  " + relative + ":" + std::to_string(number);
        }
    }
    EXPECT_TRUE(list.empty()) << "allocator calls outside the platform layer and main:" << list;
}

TEST(LayeringTest, EveryFloorFolderExists) {
    const fs::path root = fs::path(TEST_SOURCE_DIR).parent_path();
    for (const auto& [folder, floorName] : SOURCE_FOLDERS) EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
}
