#pragma once
// Keeps a second copy of the program from running: an exclusive flock on a lock file named after the program's
// title, in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder). The kernel drops the lock
// when the process ends, however it ends, so a crash never leaves a stale lock behind.

#include <string>

namespace os {

class InstanceLock {
public:
    enum class Result {
        Acquired,       // this process now holds the lock
        AlreadyRunning, // another process holds it
        Unavailable,    // the lock file cannot be made (no usable folder); nothing is known about other copies
    };

    explicit InstanceLock(std::string title);
    ~InstanceLock(); // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting. Calling it while the lock is held returns Acquired.
    Result TryAcquire();
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // The lock file's name for a title: the title with every byte other than ASCII letters, digits, '.', '-' and
    // '_' made '_', cut to a safe length; when that changed the title, a hash of the whole title is appended so
    // that different titles keep different locks.
    static std::string LockFileName(const std::string& title);
    // The full path of the lock file for a title.
    static std::string LockFilePath(const std::string& title);

private:
    std::string m_title;
    std::string m_path;
    int m_fd = -1;
};

} // namespace os
