#pragma once
// Writing whole files so that a crash or a full disk never leaves a half-written one behind.

#include <string>
#include <vector>

// Writes `text` to a temporary file beside `path`, flushes it to disk and renames it over `path`. Returns false
// (and leaves any old file untouched) when something fails.
bool WriteFileReplacing(const std::string& path, const std::string& text);

// Removes what an interrupted WriteFileReplacing left in `folder`: regular files named one of `names` followed by
// '.' and six letters or digits. Nothing else is touched. Only call it while no writer can be at work (the
// single-instance lock is held). Returns the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);
