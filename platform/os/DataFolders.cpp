/*
 * Finds per-user folders from XDG environment variables, each read through AbsoluteEnv so that
 * only absolute paths count and trailing slashes are dropped. HomeFolder falls back to the
 * password database; ApplicationDataFolder builds on it and creates its folder, while
 * RuntimeFolder and TempFolder only check that theirs already exists.
 */
#include "DataFolders.h"

#include "FileSystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace os {

namespace {

// The variable's value when it is set to an absolute path, else "". Trailing slashes are dropped.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and a relative value both give "", which the callers treat as unset.
    if (!value || value[0] != '/') return {};
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    // When sysconf reports no limit (-1), the buffer is 16384 bytes.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, a missing entry and a relative folder all give no home folder.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return {};
    home = found->pw_dir;
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

std::string ApplicationDataFolder() {
    std::string folder = AbsoluteEnv("XDG_DATA_HOME");
    if (folder.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        folder = JoinPath(home, ".local/share");
    }
    return CreateFolders(folder) ? folder : std::string();
}

std::string RuntimeFolder() {
    std::string folder = AbsoluteEnv("XDG_RUNTIME_DIR");
    return IsFolder(folder) ? folder : std::string();
}

std::string TempFolder() {
    std::string folder = AbsoluteEnv("TMPDIR");
    return IsFolder(folder) ? folder : std::string("/tmp");
}

} // namespace os
