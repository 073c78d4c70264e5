/*
 * Replaces a file whole: the text goes to a unique temporary beside the target and is flushed,
 * then renamed over the target.
 */
#include "core/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
// write may store fewer bytes than asked or stop at a signal, so it loops until every byte is
// written.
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
    // mkstemp fills the six X's in place and creates the file with owner-only rights, hence the
    // fchmod to 0644.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // On any failure the temporary is removed and the old file stays as it was.
    if (!written || !closed || std::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return false;
    }
    return true;
}
