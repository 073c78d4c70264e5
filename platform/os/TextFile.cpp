/*
 * Writes whole files through a mkstemp temporary named path + ".XXXXXX" beside the target, which
 * is filled, fsynced and renamed over it. It also removes such temporaries that an interrupted
 * write left behind. KeepCopy looks for an existing backup name with the same bytes (SameBytes)
 * and otherwise copies the file through CopyToTemporary and a rename. FileDescriptor closes
 * descriptors on every return path, and WriteAll and ReadFull retry interrupted calls and short
 * transfers.
 */
#include "platform/os/TextFile.h"

#include "platform/os/FileSystem.h"
#include "platform/os/FolderWalk.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
// The six characters mkstemp puts in place of "XXXXXX".
constexpr std::size_t TEMPORARY_SUFFIX = 6;

// Accepts only name + '.' + six ASCII letters or digits: for "save.dat", "save.dat.a1B2c3" (8 + 1
// + 6 = 15 bytes) matches, while "save.dat.tmp" does not.
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    if (name.empty() || entry.size() != name.size() + 1 + TEMPORARY_SUFFIX) return false;
    if (entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.') return false;
    for (std::size_t i = name.size() + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// A write may take fewer bytes than asked, so the loop resumes at `done`; EINTR is retried, and
// any other error gives false.
bool WriteAll(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
// Reads up to `size` bytes, fewer only at the end of the file; -1 on a read error.
ssize_t ReadFull(int fd, char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // End of file: the count so far is returned, which is less than `size` only here.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Closes a descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false when closing reports an error (data not written).
    bool Close() {
        // The member is cleared before closing, so the destructor cannot close the same number
        // again.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

constexpr std::size_t COPY_BLOCK = 64u << 10;

// True when both regular files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    // Sizes are compared before opening, so files of different length fail without any read.
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
    const FileDescriptor fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (fa.Get() < 0 || fb.Get() < 0) return false;
    std::vector<char> blockA(COPY_BLOCK), blockB(COPY_BLOCK);
    while (true) {
        const ssize_t na = ReadFull(fa.Get(), blockA.data(), blockA.size());
        const ssize_t nb = ReadFull(fb.Get(), blockB.data(), blockB.size());
        // ReadFull fills whole blocks until the end, so equal files give equal counts; differing
        // counts mean a file changed after stat.
        if (na < 0 || nb < 0 || na != nb) return false;
        if (na == 0) return true;
        if (std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(na)) != 0) return false;
    }
}

// Copies `source` into a new temporary file beside it, named as WriteFileReplacing names its own (so that what a
// kill leaves is removed as theirs is), flushed to disk; its name, or empty on failure (then nothing is left).
std::string CopyToTemporary(const std::string& source) {
    const FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return std::string();
    // mkstemp rewrites its argument in place and needs a NUL-terminated writable buffer, hence the
    // vector.
    const std::string pattern = source + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor out(::mkstemp(name.data()));
    if (out.Get() < 0) return std::string();
    // mkstemp creates the file with mode 0600; 0644 gives the copy ordinary permissions.
    bool copied = ::fchmod(out.Get(), 0644) == 0;
    std::vector<char> block(COPY_BLOCK);
    while (copied) {
        const ssize_t n = ReadFull(in.Get(), block.data(), block.size());
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = WriteAll(out.Get(), block.data(), static_cast<std::size_t>(n));
    }
    // Flushed before the rename gives the copy a name, so a named copy always holds its full bytes
    // on disk.
    copied = copied && ::fsync(out.Get()) == 0;
    // A failing close can mean data was not written, so it counts as failure, and the temporary is
    // unlinked so nothing is left.
    if (!out.Close() || !copied) {
        ::unlink(name.data());
        return std::string();
    }
    return std::string(name.data());
}
} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    // Each step runs only if the one before succeeded; the temporary lies in the target's folder,
    // so the rename below replaces the file in one step.
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On any failure the temporary is removed and the old file at `path` stays as it was.
    if (!written || !closed || std::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return false;
    }
    return true;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    for (const std::string& entry : os::ListFiles(folder)) {
        bool ours = false;
        for (const std::string& name : names) ours = ours || IsTemporaryOf(entry, name);
        if (!ours) continue;
        const std::string path = os::JoinPath(folder, entry);
        struct stat st;
        // lstat, so a link carrying a matching name is not followed, and only regular files are
        // unlinked.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}

KeptCopy KeepCopy(const std::string& path, const std::string& suffix) {
    KeptCopy kept;
    if (!os::IsFile(path)) return kept;
    // An earlier copy of the same bytes is enough; otherwise the first free name takes the copy.
    std::string freeName;
    // Every name is checked, even after a free one was found: with suffix ".bak", where "f.bak"
    // holds other bytes, "f.bak.2" is missing and "f.bak.3" is equal, the result is "f.bak.3" with
    // nothing made.
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n) {
        const std::string name = path + suffix + (n == 1 ? std::string() : "." + std::to_string(n));
        if (!os::PathExists(name)) {
            if (freeName.empty()) freeName = name;
        } else if (SameBytes(path, name)) {
            kept.path = name;
            return kept;
        }
    }
    if (freeName.empty()) {
        kept.namesTaken = true;
        return kept;
    }
    // The copy is written under a temporary name and only renamed to the free name once it is
    // complete.
    const std::string temporary = CopyToTemporary(path);
    if (temporary.empty()) return kept;
    if (std::rename(temporary.c_str(), freeName.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return kept;
    }
    kept.path = freeName;
    kept.made = true;
    return kept;
}
