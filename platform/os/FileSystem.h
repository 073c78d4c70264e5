#pragma once
// Small file-system helpers over POSIX calls. Paths are UTF-8 byte strings with '/' separators. None of them
// changes the process's current folder.

#include <cstddef>
#include <string>
#include <vector>

namespace os {

// True when something (file, folder, or a link to one) exists at the path.
bool PathExists(const std::string& path);
// True when the path names a folder (or a link to one).
bool IsFolder(const std::string& path);
// True when the path names a regular file (or a link to one).
bool IsFile(const std::string& path);

// Reads a whole regular file of at most maxBytes into `out`. False for a folder, a device, a larger file or a
// read error (then `out` is empty); never throws.
bool ReadWholeFile(const std::string& path, std::vector<char>& out, std::size_t maxBytes);

// Creates the folder and every missing parent (mode 0755, less the umask). True when the folder exists
// afterwards, also when it existed before; false when a part of the path is a file or cannot be created.
bool CreateFolders(const std::string& path);

// The path of an existing file or folder whose name equals `path` ignoring ASCII case, component by component
// (data made on case-blind systems names "Data/Scenes/x.PNG" for "data/scenes/x.png"). An exact match wins;
// among several case variants the first in byte order is taken. "" when nothing matches.
std::string FindPathIgnoringCase(const std::string& path);

// Joins a folder and a name with exactly one '/' between them; an empty folder gives the name unchanged and an
// empty name the folder unchanged.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path with a trailing '/' added when it has none (the empty path stays empty).
std::string WithTrailingSlash(const std::string& path);

} // namespace os
