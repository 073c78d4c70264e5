/*
 * Tests the single-instance lock keyed by a game title. Each test points XDG_RUNTIME_DIR, or
 * TMPDIR when that is unset, at a TempDir through ScopedEnv, so lock files land in a fresh folder
 * and the environment is restored afterwards. A lock file is "<title>.lock" in the runtime folder,
 * or "<title>-<uid>.lock" in the temp folder. A second TryAcquire on the same title answers
 * AlreadyRunning whether it comes from this process or another, and the lock goes away with the
 * process that held it. A lock file that cannot be opened answers Unavailable instead.
 */
#include "platform/os/InstanceLock.h"

#include "platform/os/FileSystem.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using os::InstanceLock;

namespace {

// Runs `body` in a child process and returns its exit code (-1 when it did not exit normally).
template <typename F> int InChild(F body) {
    const pid_t pid = ::fork();
    // _exit skips atexit handlers and stdio flushing, so the child neither runs gtest's shutdown
    // nor writes the parent's buffered output a second time.
    if (pid == 0) ::_exit(body());
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all give -1, which no caller
    // expects, so each counts as a failure.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(InstanceLock, ASecondLockOnTheSameTitleFailsWhileTheFirstIsHeld) {
    TempDir tmp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.Str().c_str());
    InstanceLock first("Adventure");
    ASSERT_EQ(first.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(first.Path(), tmp.Str() + "/Adventure.lock");

    // flock belongs to the open file, so a second open in this process conflicts just as another process does.
    InstanceLock second("Adventure");
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::AlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    const auto busy = [] { return InstanceLock("Adventure").TryAcquire() == InstanceLock::Result::AlreadyRunning; };
    // The child answers 0 only when it saw AlreadyRunning, so a child that got the lock or crashed
    // fails the check.
    EXPECT_EQ(InChild([&] { return busy() ? 0 : 1; }), 0) << "and so does another process";

    InstanceLock other("Another Game");
    EXPECT_EQ(other.TryAcquire(), InstanceLock::Result::Acquired) << "titles lock independently";

    // A failed TryAcquire leaves the object usable: the same second lock succeeds once the first
    // is released.
    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::Acquired);
}

TEST(InstanceLock, TheLockGoesWithTheProcessThatHeldIt) {
    TempDir tmp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.Str().c_str());
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child takes the lock, reports, waits for the parent's word and then exits without releasing.
        InstanceLock lock("Crashy");
        char ok = lock.TryAcquire() == InstanceLock::Result::Acquired ? 'y' : 'n';
        [[maybe_unused]] ssize_t w = ::write(toParent[1], &ok, 1);
        char go = 0;
        [[maybe_unused]] ssize_t r = ::read(toChild[0], &go, 1);
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    char ok = 0;
    // Blocks until the child has tried the lock, so the attempt below runs only while the child
    // holds it.
    ASSERT_EQ(::read(toParent[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    InstanceLock mine("Crashy");
    EXPECT_EQ(mine.TryAcquire(), InstanceLock::Result::AlreadyRunning);
    char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    // Waiting for the exit makes sure the child's descriptors are closed before the retry; the
    // child never released, so only its ending can free the lock.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(mine.TryAcquire(), InstanceLock::Result::Acquired) << "no stale lock after the holder ended";
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

TEST(InstanceLock, TitlesBecomeSafeDistinctFileNames) {
    EXPECT_EQ(InstanceLock::LockFileName("My_Game-2.0"), "My_Game-2.0.lock");
    const std::string titles[] = {"../../etc/passwd", "My Game", "My_Game ", "Игра", "Тест", "..", "", "a/b\\c:d*e"};
    std::vector<std::string> names;
    for (const auto& title : titles) {
        const std::string name = InstanceLock::LockFileName(title);
        EXPECT_EQ(name.find('/'), std::string::npos) << title;
        EXPECT_NE(name.front(), '.') << title;
        EXPECT_LE(name.size(), 140u);
        // The eight titles must give eight different names, so a mapping that only swapped unsafe
        // characters for one filler would fail on the two Cyrillic titles of equal length.
        for (const auto& seen : names) EXPECT_NE(name, seen) << title;
        names.push_back(name);
    }
    EXPECT_LE(InstanceLock::LockFileName(std::string(5000, 'x')).size(), 140u);
}

TEST(InstanceLock, WithoutARuntimeFolderTheTempFolderIsUsedPerUser) {
    TempDir tmp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv temp("TMPDIR", tmp.Str().c_str());
    InstanceLock lock("Adventure");
    // For example a user id of 1000 gives "Adventure-1000.lock", so users sharing one temp folder
    // each lock a file of their own.
    EXPECT_EQ(lock.Path(), tmp.Str() + "/Adventure-" + std::to_string(::getuid()) + ".lock");
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_TRUE(os::IsFile(lock.Path()));
}

TEST(InstanceLock, ALockFileThatCannotBeOpenedIsReportedAsUnavailable) {
    TempDir tmp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", tmp.Str().c_str());
    std::filesystem::create_directories(tmp.Path() / "Blocked.lock"); // a folder where the file should be
    InstanceLock lock("Blocked");
    // The folder makes the open fail; Unavailable keeps this apart from AlreadyRunning, which
    // would claim another copy is running.
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::Unavailable);
    EXPECT_FALSE(lock.IsHeld());
}
