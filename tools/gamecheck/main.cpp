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
//       declaration that names it, its script and line, shown below DIR when given (the maker's source folder).
//   gamecheck scenes [--source DIR] --in FOLDER [--in FOLDER...]
//       every scene file below the first FOLDER's data/scenes/ is run and read as the game reads it: it describes a
//       whole scene, its ScriptName is there, its ResourceName is there and declares a sprite or animation for
//       each object's descName, and the mini-game settings files its layers name are there with a "MiniGameType"
//       that names a kind the game builds. Every ChangeScene of a .lua file below data/ whose scene is one literal
//       names a scene file that is there ("data/scenes/" + the name); a computed name is not checked. Each
//       finding is "FILE:LINE: ...", the file shown below DIR when given.
//   gamecheck fonts [--source DIR] --in FOLDER [--in FOLDER...]
//       the font script data/fonts/fonts.fnt of the first FOLDER declares the fonts "System", "Dialogs" and
//       "EyeSpyFont", without which the game does not start.
//
// Findings go to standard output, one line each; the exit status is 0 when there are none, 1 otherwise and 2 for
// a wrong command line.
#include "GameChecks.h"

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
                         "       gamecheck pictures [--source DIR] --in FOLDER [--in FOLDER...] SCRIPT...\n"
                         "       gamecheck scenes [--source DIR] --in FOLDER [--in FOLDER...]\n"
                         "       gamecheck fonts [--source DIR] --in FOLDER [--in FOLDER...]\n");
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

// The options --source and --in, and the other arguments in `files`; false for an unknown option.
bool ReadFolders(int argc, char** argv, CheckFolders& where, std::vector<std::string>& files) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--source" || arg == "--in") && i + 1 < argc) {
            std::string value = argv[++i];
            if (value.empty() || value.back() != '/') value += '/';
            (arg == "--source" ? where.source : where.folders.emplace_back()) = value;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else {
            files.push_back(arg);
        }
    }
    return !where.folders.empty();
}

// The game's files are read as the game reads them, through an engine whose program folder is the first folder;
// the readers' own messages go to standard error.
bool InstallEngine(EngineRef& engine, const CheckFolders& where) {
    auto* base = dynamic_cast<EngineBase*>(engine.get());
    if (!base) return false;
    base->SetProgramFolder(where.folders.front());
    return true;
}

int CheckPictures(const CheckFolders& where, const std::vector<std::string>& scripts) {
    std::set<std::string> reported;
    int faults = 0;
    for (const std::string& script : scripts) {
        const ResourceManager manager(script.c_str());
        for (const std::string& picture : manager.PictureFiles()) {
            if (IsInFolders(where.folders, picture) || !reported.insert(picture).second) continue;
            const ResDesc* desc = manager.DeclarationNaming(picture);
            const std::string declaredIn = desc && !desc->script.empty() ? desc->script : script;
            const std::string line = desc && desc->line > 0 ? ":" + std::to_string(desc->line) : std::string();
            std::printf("%s%s%s: %s '%s' names the picture file %s, which is not there\n", where.source.c_str(),
                        declaredIn.c_str(), line.c_str(), desc ? ResKindWord(desc->Kind()) : "a resource",
                        desc ? desc->name.c_str() : "?", picture.c_str());
            ++faults;
        }
    }
    return faults;
}

// The modes that read the game's files through the engine.
int CheckGame(const std::string& mode, int argc, char** argv) {
    CheckFolders where;
    std::vector<std::string> files;
    if (!ReadFolders(argc, argv, where, files)) return Usage();
    if ((mode == "pictures") == files.empty()) return Usage();
    RecordingEngine::Install();
    EngineRef engine;
    if (!InstallEngine(engine, where)) return 1;
    int faults = 0;
    if (mode == "pictures") faults = CheckPictures(where, files);
    if (mode == "scenes") faults = CheckScenes(where);
    if (mode == "fonts") faults = CheckFonts(where);
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    if (mode == "lua") return CheckScripts(argc - 2, argv + 2);
    if (mode == "pictures" || mode == "scenes" || mode == "fonts") return CheckGame(mode, argc - 2, argv + 2);
    return Usage();
}
