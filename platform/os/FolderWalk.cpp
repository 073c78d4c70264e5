/*
 * Lists a folder through opendir and readdir, keeping the names that pass the case-blind wildcard
 * match and that stat as a folder or a regular file, then sorts them case-blind. ListFiles narrows
 * that same list to files. Lower folds only ASCII letters and is shared by the matcher and the
 * sort order, so both treat case alike.
 */
#include "FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace os {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares folded bytes up to the shorter length, then puts the shorter name first, and only for
// names equal when folded falls back to byte order: "b" vs "A" folds to 'b' vs 'a', so "A" sorts
// first, and "ABC" precedes "abc" because 'A' < 'a'.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(Lower(a[i]));
        const auto cb = static_cast<unsigned char>(Lower(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

} // namespace

// Greedy match that remembers the last '*' (starP) and the name position it started at (starN).
// For "ab.TXT" against "*.txt", the star first takes nothing, and 'a' fails against '.'. It then
// takes "a", and 'b' fails again. It then takes "ab", after which ".TXT" matches ".txt" byte by
// byte ignoring case.
bool MatchPattern(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*") return true; // the old wildcard for "everything", dot or not
    // Iterative wildcard match with one backtrack point: the last '*' seen.
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // On a mismatch after a '*', the star absorbs one more name byte and matching restarts
            // just after the star.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return entries;
    // The prefix gives stat a path relative to the same place opendir read; an empty folder leaves
    // bare names in the current folder.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // A leading '.' also covers "." and "..", so a walk never returns the folder itself or its
        // parent.
        if (name.empty() || name.front() == '.' || !MatchPattern(name, pattern)) continue;
        struct stat st;
        if (::stat((prefix + name).c_str(), &st) != 0) continue; // a dangling link
        if (S_ISDIR(st.st_mode)) entries.push_back({name, true});
        else if (S_ISREG(st.st_mode)) entries.push_back({name, false});
    }
    ::closedir(dir);
    // Sorted after reading, because readdir returns entries in no set order.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return LessIgnoringCase(a.name, b.name); });
    return entries;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (auto& entry : ListFolder(folder, pattern))
        if (!entry.isFolder) names.push_back(std::move(entry.name));
    return names;
}

} // namespace os
