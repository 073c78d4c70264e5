#pragma once
// A write failure as a full disk gives it, for tests of what the game does when a file cannot be written: while the
// object lives, no file of the process may grow past a few bytes (a write past that fails; the signal it would
// raise is ignored). Process-wide, and put back as it was when the object goes.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

// Files written from now on may hold at most `bytes` (a write past that fails, as on a full disk), until the
// object goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift() {
        if (m_lifted) return;
        m_lifted = true;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_lifted = false;
};
