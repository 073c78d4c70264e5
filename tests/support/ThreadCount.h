#pragma once
// The number of threads of this process, for tests that check that a piece starts none of its own.

#include <cstdlib>
#include <fstream>
#include <string>

// -1 when /proc cannot tell.
inline int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return -1;
}
