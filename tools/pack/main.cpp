// packtool: builds the game's resource pack from a folder.
//   packtool [options] <folder> <out.pak>
// The password comes from --password, else the PACK_PASSWORD environment variable, else the game's default.
#include "PackBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Used only when neither a password option nor PACK_PASSWORD gives a password.
constexpr const char* DEFAULT_PASSWORD = "w5ezo2ap";
constexpr int EXIT_USAGE = 2;

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: packtool [options] <folder> <out.pak>\n"
                 "Builds a zip resource pack of every file below <folder> (names relative to it, '/' separators,\n"
                 "sorted), encrypted with traditional PKWARE encryption as the game expects.\n"
                 "\n"
                 "options:\n"
                 "  --password P    encrypt with password P (default: $PACK_PASSWORD, else the game's own password)\n"
                 "  --no-password   write an unencrypted zip\n"
                 "  --quiet         print nothing on success\n"
                 "  -h, --help      show this text\n"
                 "\n"
                 "Exit status: 0 success, 1 the pack could not be built, 2 wrong usage.\n");
}

} // namespace

int main(int argc, char** argv) {
    // Stays empty unless an option sets it. An empty string, from --no-password or a bare
    // "--password=", asks for the unencrypted pack that the final message reports.
    std::optional<std::string> password;
    bool quiet = false;
    std::string folder, out;
    int positional = 0;
    // Options and the two positional names may come in any order. When several password options
    // appear, the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            PrintUsage(stdout);
            return 0;
        } else if (arg == "--password") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "packtool: --password needs a value\n");
                return EXIT_USAGE;
            }
            // The next argument is taken as the password even when it begins with '-'.
            password = argv[++i];
        } else if (arg.rfind("--password=", 0) == 0) {
            // rfind with position 0 can only match at the start, so this tests the prefix. The
            // text after '=' becomes the password.
            password = arg.substr(std::strlen("--password="));
        } else if (arg == "--no-password") {
            password = std::string();
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "packtool: unknown option %s\n", arg.c_str());
            PrintUsage(stderr);
            return EXIT_USAGE;
        } else if (positional == 0) {
            folder = arg;
            ++positional;
        } else if (positional == 1) {
            out = arg;
            ++positional;
        } else {
            std::fprintf(stderr, "packtool: too many arguments\n");
            PrintUsage(stderr);
            return EXIT_USAGE;
        }
    }
    // Fewer than two names is wrong usage and exits with status 2.
    if (positional != 2) {
        PrintUsage(stderr);
        return EXIT_USAGE;
    }
    if (!password) {
        // A set but empty PACK_PASSWORD still gives a non-null pointer, so it selects the
        // unencrypted pack rather than the default.
        const char* env = std::getenv("PACK_PASSWORD");
        password = env ? env : DEFAULT_PASSWORD;
    }

    PackBuilder builder;
    if (!builder.Collect(folder, out)) {
        std::fprintf(stderr, "packtool: %s\n", builder.Error().c_str());
        return 1;
    }
    // An empty folder only draws a warning; the pack is still written.
    if (builder.Names().empty()) std::fprintf(stderr, "packtool: warning: no files below %s\n", folder.c_str());
    for (const auto& clash : builder.CaseClashes())
        std::fprintf(stderr, "packtool: warning: names differ only in case, the game reads one of them: %s\n",
                     clash.c_str());
    // password always holds a value here, filled at the latest by the fallback above.
    if (!builder.Write(out, *password)) {
        std::fprintf(stderr, "packtool: %s\n", builder.Error().c_str());
        return 1;
    }
    if (!quiet)
        std::printf("packtool: %zu files packed into %s%s\n", builder.Names().size(), out.c_str(),
                    password->empty() ? " (not encrypted)" : "");
    return 0;
}
