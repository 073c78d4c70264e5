/*
 * Tests that os::ApplicationDataFolder uses XDG_DATA_HOME when it holds an absolute path, without
 * its trailing slash, and falls back to HOME/.local/share when it is unset, empty or relative. The
 * folder it returns is created, and it gives an empty string when the folder can't be made.
 * os::RuntimeFolder and os::TempFolder accept only an absolute folder that exists; otherwise they
 * give an empty string and "/tmp".
 */
#include "platform/os/DataFolders.h"

#include "platform/os/FileSystem.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(DataFolders, XdgDataHomeIsUsedAndCreated) {
    TempDir tmp;
    const std::string wanted = tmp.Str() + "/data/home";
    // The trailing slash is added so the expectation shows that it is dropped from the result.
    ScopedEnv xdg("XDG_DATA_HOME", (wanted + "/").c_str());
    EXPECT_EQ(os::ApplicationDataFolder(), wanted);
    EXPECT_TRUE(os::IsFolder(wanted));
}

TEST(DataFolders, WithoutXdgDataHomeTheHomeLocalShareIsUsed) {
    TempDir tmp;
    ScopedEnv home("HOME", tmp.Str().c_str());
    // A null value unsets the variable; the empty and relative values must be treated the same
    // way.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(os::ApplicationDataFolder(), tmp.Str() + "/.local/share") << (value ? value : "(unset)");
    }
    EXPECT_TRUE(os::IsFolder(tmp.Str() + "/.local/share"));
}

TEST(DataFolders, AFolderThatCannotBeMadeGivesEmpty) {
    TempDir tmp;
    const std::string file = tmp.Write("blocker", "x");
    // The wanted folder would lie beneath a plain file, so it cannot be created.
    ScopedEnv xdg("XDG_DATA_HOME", (file + "/data").c_str());
    EXPECT_EQ(os::ApplicationDataFolder(), "");
}

TEST(DataFolders, RuntimeAndTempFoldersAcceptOnlyExistingAbsoluteFolders) {
    TempDir tmp;
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.Str().c_str());
        EXPECT_EQ(os::RuntimeFolder(), tmp.Str());
    }
    // Each value fails differently: unset, relative, and absolute but missing.
    for (const char* bad : {static_cast<const char*>(nullptr), "relative", "/no/such/folder/here"}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", bad);
        EXPECT_EQ(os::RuntimeFolder(), "");
        ScopedEnv temp("TMPDIR", bad);
        EXPECT_EQ(os::TempFolder(), "/tmp");
    }
}
