#include "support/ScreenPictures.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// WALK_SHOTS names the folder that keeps the walks' screenshots (made when missing); unset or empty, a shot goes to
// the test's own folder.
TEST(WalkShots, KeptInTheFolderWalkShotsNames) {
    TempDir own, kept;
    const std::string keep = kept.Str() + "/shots/new";
    const struct {
        const char* walkShots;
        std::string expected;
    } cases[] = {
        {nullptr, own.Str() + "/title.png"},
        {"", own.Str() + "/title.png"},
        {keep.c_str(), keep + "/title.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walkShots ? c.walkShots : "(unset)");
        const ScopedEnv env("WALK_SHOTS", c.walkShots);
        EXPECT_EQ(ShotPath(own.Str(), "title"), c.expected);
    }
    EXPECT_TRUE(std::filesystem::is_directory(keep));
}
