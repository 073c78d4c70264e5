#pragma once
// Writing whole files so that a crash or a full disk never leaves a half-written one behind, and keeping a copy of
// a file before it is written over.

#include <string>
#include <vector>

// Writes `text` to a temporary file beside `path`, flushes it to disk and renames it over `path`. Returns false
// (and leaves any old file untouched) when something fails.
bool WriteFileReplacing(const std::string& path, const std::string& text);

// Removes what an interrupted WriteFileReplacing left in `folder`: regular files named one of `names` followed by
// '.' and six letters or digits. Nothing else is touched. Only call it while no writer can be at work (the
// single-instance lock is held). Returns the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

// Where KeepCopy left the file's bytes.
struct KeptCopy {
    std::string path;  // the copy's full path; empty when no copy could be made
    bool made = false; // true: made now; false with a path: an earlier copy holds the same bytes
    bool namesTaken = false; // no copy: every copy's name already holds other bytes (nothing was tried)
};

// The most copies KeepCopy keeps of one file (path + suffix, then ".2" to this number appended).
constexpr int MAX_KEPT_COPIES = 20;

// Keeps the regular file at `path` as it is now, beside it: copied to path + suffix, or, when that name holds
// other bytes, to path + suffix + ".2", ".3", ... up to MAX_KEPT_COPIES; nothing new when one of those names
// already holds the same bytes. An existing copy is never replaced, and a copy appears whole or not at all (it is
// written to a temporary file named as WriteFileReplacing names the file's own, flushed and renamed). Call it
// only while no other writer can be at work in the folder (the single-instance lock is held).
KeptCopy KeepCopy(const std::string& path, const std::string& suffix);
