#pragma once
// Listing a folder the way the game's data walks expect: names sorted case-insensitively (ties in byte order),
// matched against a wildcard pattern ignoring ASCII case, names starting with '.' skipped.

#include <string>
#include <vector>

namespace os {

struct FolderEntry {
    std::string name; // the bare name, without the folder
    bool isFolder = false;
};

// Entries of `folder` whose names match `pattern` ('*' any run of bytes, '?' one byte; "*" and "*.*" match
// every name). Links are followed to tell files from folders; entries that are neither are left out. An
// unreadable or missing folder gives an empty list.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern = "*");

// Only the names of the regular files among ListFolder's entries.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern = "*");

// The wildcard match used above.
bool MatchPattern(const std::string& name, const std::string& pattern);

} // namespace os
