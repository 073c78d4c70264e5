/*
 * Small POSIX file helpers built on stat, mkdir and directory reads. The existence checks treat an
 * empty path as absent, and ReadWholeFile bounds its read by the size stat reports. CreateFolders
 * makes each missing level of a path, and FindPathIgnoringCase resolves one component at a time,
 * so a path written in the wrong case still finds its file.
 */
#include "FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <strings.h>

namespace os {

bool PathExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::vector<char>& out, std::size_t maxBytes) {
    out.clear();
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::size_t>(st.st_size) > maxBytes)
        return false;
    // The size comes from stat before the file is opened: a file that grows meanwhile gives only
    // its first st_size bytes, and one that shrinks fails the read and clears out.
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<std::size_t>(st.st_size));
    // istream::read reports a failed read through its state (a stream-buffer iterator would throw).
    if (!in || !in.read(out.data(), static_cast<std::streamsize>(out.size()))) {
        out.clear();
        return false;
    }
    return true;
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // Create each prefix that ends before a '/', then the whole path.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        // EEXIST is accepted for a level that may already exist, even as a file; a later mkdir or
        // the closing IsFolder then fails. For "/a/b/c" this tries "/a", "/a/b", then "/a/b/c".
        if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(path);
}

namespace {

// The name in `folder` equal to `name` ignoring ASCII case (the first in byte order), or "".
std::string FindNameIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* e = ::readdir(dir)) {
        // Among names that differ only in case, the smallest in byte order wins, so readdir's
        // order does not change the pick.
        if (::strcasecmp(e->d_name, name.c_str()) == 0 && (best.empty() || best.compare(e->d_name) > 0))
            best = e->d_name;
    }
    ::closedir(dir);
    return best;
}

} // namespace

std::string FindPathIgnoringCase(const std::string& path) {
    if (path.empty()) return {};
    if (PathExists(path)) return path;
    std::string resolved = path.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        std::string candidate = resolved + part;
        // A part is searched for ignoring case only when it is missing as written; for example,
        // "Data/Save.DAT" with only "data/save.dat" on disk becomes "data/save.dat".
        if (part != "." && part != ".." && !PathExists(candidate)) {
            const std::string found = FindNameIgnoringCase(resolved, part);
            if (found.empty()) return {};
            candidate = resolved + found;
        }
        resolved = candidate + '/';
    }
    if (resolved.size() > 1) resolved.pop_back();
    return PathExists(resolved) ? resolved : std::string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    std::string out = folder;
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    // out ends in '/' here only when folder is "/": JoinPath("/", "/x") gives "/x", and
    // JoinPath("a//", "b") gives "a/b".
    if (out.back() != '/') out += '/';
    return out + name.substr(start);
}

std::string WithTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

} // namespace os
