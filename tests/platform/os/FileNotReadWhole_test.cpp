#include "platform/os/FileNotReadWhole.h"

#include "platform/os/TextFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

// A file not read whole may be written over once its copy is kept, or once it is given up because every copy's name
// holds other bytes; while the copy cannot be written the file is held, each try says so, and the first try that
// can write the copy lets the file go. A held file that is gone has nothing left to keep.
TEST(FileNotReadWhole, IsKeptGivenUpOrHeldUntilItsCopyIsWritten) {
    TempDir dir;
    const std::string path = dir.Write("p.sav", "guiAge = 'cut");
    const std::string kept = path + NOT_READ_WHOLE_SUFFIX;
    const std::string other = dir.Str() + "/other.sav";
    std::vector<std::string> log;
    FileNotReadWhole file("Save file");

    {
        FileSizeLimit full(4);
        file.Keep(path, log);
        EXPECT_TRUE(file.Holds(path));
        EXPECT_TRUE(file.MayWrite(other, log)); // another file is no business of this one
        EXPECT_FALSE(file.MayWrite(path, log));
    }
    const std::vector<std::string> held = {
        "Save file " + path + " was not read whole and no copy of it could be kept; it is not written over until a "
                              "copy is kept",
        "Save file " + path + " is not written: it was not read whole and still no copy of it can be kept"};
    EXPECT_EQ(log, held);
    EXPECT_FALSE(std::filesystem::exists(kept));
    log.clear();
    EXPECT_TRUE(file.MayWrite(path, log));
    EXPECT_FALSE(file.Holds(path));
    EXPECT_EQ(log, std::vector<std::string>{"Save file " + path +
                                            " was not read whole; the file as it was is kept in " + kept});
    EXPECT_EQ(ReadFile(kept), "guiAge = 'cut");

    // Every name taken by other bytes: given up at once.
    for (int n = 2; n <= MAX_KEPT_COPIES; ++n)
        dir.Write("p.sav" + std::string(NOT_READ_WHOLE_SUFFIX) + "." + std::to_string(n), "another");
    dir.Write("p.sav", "guiAge = 'cut again");
    log.clear();
    file.Keep(path, log);
    EXPECT_FALSE(file.Holds(path));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("Save file " + path + " was not read whole and cannot be kept: the 20 copies", 0), 0u);

    // Held, then gone.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    dir.Write("p.sav", "guiAge = 'cut");
    {
        FileSizeLimit full(4);
        file.Keep(path, log);
    }
    EXPECT_TRUE(file.Holds(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(file.MayWrite(path, log));
    file.Keep(dir.Str() + "/missing.sav", log);
    EXPECT_FALSE(file.Holds(dir.Str() + "/missing.sav"));
}
