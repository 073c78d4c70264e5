#pragma once
// Writing whole files so that a crash or a full disk never leaves a half-written one behind.

#include <string>

// Writes `text` to a temporary file beside `path`, flushes it to disk and renames it over `path`. Returns false
// (and leaves any old file untouched) when something fails.
bool WriteFileReplacing(const std::string& path, const std::string& text);
