// gamecheck: checks a game's source files before they are packed, reading them as the game will, so that a fault
// is named with the file to fix rather than found while playing.
//
//   gamecheck lua FILE...
//       every file loads as a Lua chunk (source text or a precompiled chunk); nothing is run. A file that does
//       not load is named with Lua's message, which gives the line ("FILE:LINE: ...").
//   gamecheck pictures [--source DIR] --in FOLDER [--in FOLDER...] SCRIPT...
//       every picture file that the resource scripts SCRIPT (names inside the first FOLDER as the game asks for
//       them, "data/...") name, directly or through the scripts they include, is in one of the FOLDERs; names are
//       matched as the game matches them (ignoring case, '\' as '/'). Each missing picture is named with the
//       declaration that names it and its script, shown below DIR when given (the maker's source folder).
//
// Findings go to standard output, one line each; the exit status is 0 when there are none, 1 otherwise and 2 for
// a wrong command line.
#include "media/ResDesc.h"
#include "media/ResourceManager.h"
#include "platform/engine/EngineBase.h"
#include "platform/engine/PictureFile.h"
#include "platform/engine/RecordingEngine.h"
#include "platform/os/FileSystem.h"

#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Scripts above this size are not read (the game's own bound on a data file is smaller).
constexpr std::uintmax_t MAX_SCRIPT_BYTES = 64u << 20;

int Usage() {
    std::fprintf(stderr, "usage: gamecheck lua FILE...\n"
                         "       gamecheck pictures [--source DIR] --in FOLDER [--in FOLDER...] SCRIPT...\n");
    return 2;
}

// ---------------------------------------------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------------------------------------------

// Empty when the file loads; else what is wrong, naming the file.
std::string LoadFault(lua_State* L, const std::string& path) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) return path + ": not a file";
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > MAX_SCRIPT_BYTES) return path + ": too large to be a script";
    std::string text(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) return path + ": cannot be read";
    // "@" makes the chunk name the file name itself in Lua's message ("path:line: ...").
    const std::string chunkName = "@" + path;
    const int status = luaL_loadbuffer(L, text.data(), text.size(), chunkName.c_str());
    std::string fault;
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        fault = message ? message : path + ": does not load";
    }
    lua_settop(L, 0);
    return fault;
}

int CheckScripts(int argc, char** argv) {
    if (argc < 1) return Usage();
    lua_State* L = luaL_newstate();
    if (!L) return 1;
    int faults = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string fault = LoadFault(L, argv[i]);
        if (fault.empty()) continue;
        std::printf("%s\n", fault.c_str());
        ++faults;
    }
    lua_close(L);
    return faults ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------------------------

bool IsInFolders(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const std::string path = picture_file::DiskPath(folder, name.c_str());
        if (!path.empty() && os::IsFile(path)) return true;
    }
    return false;
}

int CheckPictures(int argc, char** argv) {
    std::string source;
    std::vector<std::string> folders;
    std::vector<std::string> scripts;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--source" || arg == "--in") && i + 1 < argc) {
            std::string value = argv[++i];
            if (value.empty() || value.back() != '/') value += '/';
            (arg == "--source" ? source : folders.emplace_back()) = value;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            scripts.push_back(arg);
        }
    }
    if (folders.empty() || scripts.empty()) return Usage();

    // The resource scripts are read as the game reads them, through an engine whose program folder is the first
    // folder; the parser's own messages go to standard error.
    RecordingEngine::Install();
    EngineRef engine;
    auto* base = dynamic_cast<EngineBase*>(engine.get());
    if (!base) return 1;
    base->SetProgramFolder(folders.front());

    std::set<std::string> reported;
    int faults = 0;
    for (const std::string& script : scripts) {
        const ResourceManager manager(script.c_str());
        for (const std::string& picture : manager.PictureFiles()) {
            if (IsInFolders(folders, picture) || !reported.insert(picture).second) continue;
            const ResDesc* desc = manager.DeclarationNaming(picture);
            const std::string declaredIn = desc && !desc->script.empty() ? desc->script : script;
            std::printf("%s%s: %s '%s' names the picture file %s, which is not there\n", source.c_str(),
                        declaredIn.c_str(), desc ? ResKindWord(desc->Kind()) : "a resource",
                        desc ? desc->name.c_str() : "?", picture.c_str());
            ++faults;
        }
    }
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "lua") return CheckScripts(argc - 2, argv + 2);
    if (mode == "pictures") return CheckPictures(argc - 2, argv + 2);
    return Usage();
}
