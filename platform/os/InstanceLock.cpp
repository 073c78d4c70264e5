#include "InstanceLock.h"

#include "DataFolders.h"
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace os {

namespace {

constexpr std::size_t MAX_STEM = 120;

std::uint32_t Fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

bool IsSafeByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

} // namespace

InstanceLock::InstanceLock(std::string title) : m_title(std::move(title)), m_path(LockFilePath(m_title)) {}

InstanceLock::~InstanceLock() { Release(); }

std::string InstanceLock::LockFileName(const std::string& title) {
    std::string stem;
    for (char c : title) stem += IsSafeByte(c) ? c : '_';
    // A name made only of dots would be "." or ".." or hidden; start such names with '_'.
    if (stem.empty() || stem.front() == '.') stem.insert(stem.begin(), '_');
    if (stem.size() > MAX_STEM) stem.resize(MAX_STEM);
    if (stem != title) {
        char hash[16];
        std::snprintf(hash, sizeof(hash), "-%08x", Fnv1a(title));
        stem += hash;
    }
    return stem + ".lock";
}

std::string InstanceLock::LockFilePath(const std::string& title) {
    const std::string runtime = RuntimeFolder();
    if (!runtime.empty()) return JoinPath(runtime, LockFileName(title));
    // The temporary folder is shared by all users: keep each user's lock apart.
    std::string name = LockFileName(title);
    name.insert(name.size() - 5, "-" + std::to_string(::getuid()));
    return JoinPath(TempFolder(), name);
}

InstanceLock::Result InstanceLock::TryAcquire() {
    if (m_fd >= 0) return Result::Acquired;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::AlreadyRunning : Result::Unavailable;
    }
    // The holder's process id, for whoever looks at the file; the lock itself is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size()); // a failure here is harmless
    }
    m_fd = fd;
    return Result::Acquired;
}

void InstanceLock::Release() {
    if (m_fd < 0) return;
    // The file stays: removing it would let a third process lock a new file while a second still waits on the old.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace os
