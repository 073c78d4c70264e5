#include "platform/os/TextFile.h"

#include "platform/os/FileSystem.h"
#include "platform/os/FolderWalk.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
// The six characters mkstemp puts in place of "XXXXXX".
constexpr std::size_t TEMPORARY_SUFFIX = 6;

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
    if (name.empty() || entry.size() != name.size() + 1 + TEMPORARY_SUFFIX) return false;
    if (entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.') return false;
    for (std::size_t i = name.size() + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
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
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(path);
    }
    return removed;
}
