#pragma once
// Reading files back and running shell commands, for tests that check what a program or a save wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// The whole file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `command` through the shell with its output thrown away; its exit status, or -1 when it did not exit.
inline int RunShell(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PNG file whose gAMA chunk claims more bytes than the file holds: found, but refused by the engine's picture
// decoder for the reason HOSTILE_PNG_REASON.
inline std::string HostilePng() {
    const unsigned char bytes[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,    0,    13,   'I',
                                   'H',  'D',  'R',  0,    0,    0,    16,   0,    0,    0,    16,   8,    6,
                                   0,    0,    0,    0x1f, 0xf3, 0xff, 0x61, 0,    0,    0,    0xce, 'g',  'A',
                                   'M',  'A',  0,    1,    0x86, 0xa0, 0x32, 0xe8, 0x96, 0x5f, 0,    0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}
inline constexpr const char* HOSTILE_PNG_REASON = "its gAMA chunk of 206 bytes runs past the end of the file";
