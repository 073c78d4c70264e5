// strtable: writes the game's UTF-16LE string table (or dialog) file from UTF-8 source text.
//   strtable <source.txt> <output>
// Exit status: 0 success (warnings about names defined twice go to stderr), 1 a fault in the source or a file
// that cannot be read or written, 2 wrong usage.
#include "StringTableSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: strtable <source.txt> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "strtable: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    strtable::Result result;
    std::string error;
    if (!strtable::Convert(text.str(), result, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const std::string& warning : result.warnings) std::fprintf(stderr, "%s: %s\n", argv[1], warning.c_str());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (!out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size())) || !out.flush()) {
        std::fprintf(stderr, "strtable: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
