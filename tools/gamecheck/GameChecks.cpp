// gamecheck's scene and font checks: each scene file is run as the game runs it (a bounded data-reader state) and
// read with the game's own readers; what it names (its resource script, the sprites and animations of its objects,
// its mini-games' settings and their kinds) is looked up as the game looks it up. The scripts' ChangeScene calls
// are found in their tokens, so only a scene named by one literal is checked. Lines come from the files' tokens:
// a name the file computes has no line of its own, and its finding names the region it belongs to instead.

#include "GameChecks.h"

#include "LuaTokens.h"

#include "core/Game.h"
#include "core/SceneFile.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResDesc.h"
#include "media/ResourceManager.h"
#include "minigames/MiniGameFactory.h"
#include "platform/engine/PictureFile.h"
#include "platform/os/FileSystem.h"
#include "scene/Layer.h"
#include "scene/LayerHolder.h"
#include "scene/Object.h"
#include "scene/Region.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Files above this size are not read (the game's own bound on a data file is smaller).
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
// A game's folder holds far fewer files; the walk stops here rather than run on through a wrong folder.
constexpr std::size_t MAX_FILES = 100000;

const std::string SCENES_FOLDER = "data/scenes/";

bool HasExtension(const std::string& name, const char* extension) {
    const std::size_t length = std::char_traits<char>::length(extension);
    if (name.size() < length) return false;
    return std::equal(name.end() - static_cast<std::ptrdiff_t>(length), name.end(), extension,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The game's names ("data/...") of the files below `folder`data/ with that extension (lower case), sorted.
std::vector<std::string> GameFiles(const std::string& folder, const char* extension) {
    std::vector<std::string> names;
    std::error_code code;
    fs::recursive_directory_iterator walk(folder + "data", code), end;
    for (; !code && walk != end && names.size() < MAX_FILES; walk.increment(code)) {
        const std::string leaf = walk->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.') {
            if (walk->is_directory(code)) walk.disable_recursion_pending();
            continue;
        }
        if (walk->is_regular_file(code) && HasExtension(leaf, extension))
            names.push_back(walk->path().lexically_relative(folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The text of the file the game would read for `name`, from the first folder that has it; false when none has.
bool ReadGameFile(const std::vector<std::string>& folders, const std::string& name, std::string& text) {
    for (const std::string& folder : folders) {
        const std::string path = picture_file::DiskPath(folder, name.c_str());
        if (path.empty() || !os::IsFile(path)) continue;
        std::error_code code;
        const std::uintmax_t size = fs::file_size(path, code);
        if (code || size > MAX_FILE_BYTES) return false;
        text.assign(static_cast<std::size_t>(size), '\0');
        std::ifstream in(path, std::ios::binary);
        return in && in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return false;
}

// One data file, read and run as the game runs it, with the tokens of its text for the lines of what it names.
struct DataFile {
    std::string shown; // the file as the maker finds it
    std::vector<LuaToken> tokens;
    std::unique_ptr<LuaVM> state;
    std::string error; // Lua's message when it did not run
};

bool RunDataFile(const CheckFolders& where, const std::string& name, DataFile& file) {
    file.shown = (where.source.empty() ? where.folders.front() : where.source) + name;
    std::string text;
    if (!ReadGameFile(where.folders, name, text)) return false;
    file.tokens = ReadLuaTokens(text);
    file.state = LuaVM::CreateDataReader();
    // "@" makes Lua's messages name the file as the maker knows it.
    if (!file.state->RunString(text, "@" + file.shown, &file.error) && file.error.empty()) file.error = "does not run";
    return true;
}

// Why a data file did not run: Lua's message, which names the file and line, or the file and what stopped it.
std::string RunFault(const DataFile& file) {
    return file.error.rfind(file.shown, 0) == 0 ? file.error : file.shown + ": " + file.error;
}

// "FILE:LINE: " or "FILE: " when the line is not known.
std::string At(const std::string& shown, int line) {
    return line > 0 ? shown + ":" + std::to_string(line) + ": " : shown + ": ";
}

std::string KindNames() {
    std::string names;
    for (int type = 0; type < minigames::MINIGAME_KIND_COUNT; ++type) {
        if (type == minigames::CODE_LOCK_TYPE) continue;
        const std::string_view name = minigames::MiniGameTypeNames[static_cast<std::size_t>(type)];
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

// ---------------------------------------------------------------------------------------------------------------
// One scene
// ---------------------------------------------------------------------------------------------------------------

class SceneChecker {
public:
    SceneChecker(const CheckFolders& where, std::set<std::string>& checkedSettings)
        : m_where(where), m_checkedSettings(checkedSettings) {}

    int Check(const std::string& name) {
        DataFile scene;
        if (!RunDataFile(m_where, name, scene)) return Fault(scene.shown + ": cannot be read");
        if (!scene.error.empty()) return Fault(RunFault(scene));
        const std::unique_ptr<LayerHolder> holder = ReadSceneFile(scene.state->GetState());
        if (!holder) {
            const std::string fault = DescribeSceneFault(scene.state->GetState());
            return Fault(At(scene.shown, FindAssignmentLine(scene.tokens, "LayerHolder")) +
                         "the table LayerHolder does not describe a whole scene" +
                         (fault.empty() ? std::string(" (there is no such table)") : ": " + fault));
        }
        // The scene script, named as the game reads it: through the pack, or from disk by a full path.
        const std::string& script = holder->GetScriptName();
        if (!script.empty() && script[0] != '/' && !IsInFolders(m_where.folders, script))
            Fault(At(scene.shown, FindStringLine(scene.tokens, script)) + "ScriptName names the scene script " +
                  script + ", which is not there");
        CheckPictures(scene, *holder);
        for (int i = 0; i < holder->GetLayerCount(); ++i)
            if (const Layer* layer = holder->GetLayer(i)) CheckMiniGame(scene, *layer);
        return m_faults;
    }

private:
    int Fault(const std::string& line) {
        std::printf("%s\n", line.c_str());
        return ++m_faults;
    }

    // Each object's picture, looked up as math::Object::LoadGraphics looks it up: the name after the last '/'
    // without its extension is a sprite or an animation of the scene's resource script (with "none", of the
    // resource script the picture names itself). A name without '/' shows nothing and is not looked up.
    void CheckPictures(const DataFile& scene, const LayerHolder& holder) {
        const std::string& resourceName = holder.GetResourceName();
        std::unique_ptr<ResourceManager> sceneResources;
        if (resourceName != "none") {
            if (!IsInFolders(m_where.folders, resourceName)) {
                Fault(At(scene.shown, FindStringLine(scene.tokens, resourceName)) + "ResourceName names the resource " +
                      "script " + resourceName + ", which is not there");
                return;
            }
            sceneResources = std::make_unique<ResourceManager>(resourceName.c_str());
        }
        std::set<std::string> checked; // each picture once
        for (int i = 0; i < holder.GetLayerCount(); ++i) {
            const Layer* layer = holder.GetLayer(i);
            if (!layer) continue;
            for (const auto& region : layer->Regions()) {
                const math::Object* object = region ? region->GetObject() : nullptr;
                if (!object) continue;
                const std::string& desc = object->Transform().descName;
                const std::string where = holder.GetHolderName() + "." + layer->GetName() + "." + region->GetName();
                if (checked.insert(desc).second) CheckPicture(scene, desc, where, sceneResources.get());
            }
        }
    }

    void CheckPicture(const DataFile& scene, const std::string& desc, const std::string& region,
                      ResourceManager* sceneResources) {
        const std::size_t slash = desc.find_last_of('/');
        if (slash == std::string::npos) return;
        std::string name = desc.substr(slash + 1);
        if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
        if (name.empty()) return;
        const std::string at = At(scene.shown, FindStringLine(scene.tokens, desc)) + "the descName \"" + desc +
                               "\" of region " + region;
        std::unique_ptr<ResourceManager> own;
        if (!sceneResources) {
            if (!IsInFolders(m_where.folders, desc)) {
                Fault(at + " (ResourceName \"none\": a resource script) names a file that is not there");
                return;
            }
            own = std::make_unique<ResourceManager>(desc.c_str());
            sceneResources = own.get();
        }
        if (sceneResources->FindDescriptor(ResKind::Sprite, name.c_str()) ||
            sceneResources->FindDescriptor(ResKind::Animation, name.c_str()))
            return;
        Fault(at + " shows the sprite or animation \"" + name + "\", which " + sceneResources->ScriptNames() +
              " does not declare");
    }

    void CheckMiniGame(const DataFile& scene, const Layer& layer) {
        const std::string& path = layer.GetMiniGamePath();
        if (path == "none" || !m_checkedSettings.insert(path).second) return;
        DataFile settings;
        if (!RunDataFile(m_where, path, settings)) {
            Fault(At(scene.shown, FindStringLine(scene.tokens, path)) + "the layer " + layer.GetName() +
                  " names the mini-game settings file " + path + ", which is not there");
            return;
        }
        if (!settings.error.empty()) {
            Fault(RunFault(settings));
            return;
        }
        std::string kind;
        const bool named = GetLuaField(settings.state->GetState(), 0, "MiniGameType", kind);
        const int type = named ? minigames::FindMiniGameType(kind) : minigames::MINIGAME_KIND_COUNT;
        if (type != minigames::MINIGAME_KIND_COUNT && type != minigames::CODE_LOCK_TYPE) return;
        const std::string at = At(settings.shown, FindAssignmentLine(settings.tokens, "MiniGameType"));
        const std::string what = !named ? "MiniGameType is missing or not a string"
                                 : type == minigames::CODE_LOCK_TYPE
                                     ? "MiniGameType \"" + kind + "\" builds no mini-game"
                                     : "MiniGameType \"" + kind + "\" names no mini-game kind";
        Fault(at + what + " (the kinds, spelt so: " + KindNames() + ")");
    }

    const CheckFolders& m_where;
    std::set<std::string>& m_checkedSettings; // each settings file once, however many scenes name it
    int m_faults = 0;
};

// Every ChangeScene of the script `name` whose scene is a literal: the scene file must be there.
int CheckSceneNames(const CheckFolders& where, const std::string& name) {
    std::string text;
    if (!ReadGameFile(where.folders, name, text)) return 0; // the load check names a file that cannot be read
    int faults = 0;
    const std::string shown = (where.source.empty() ? where.folders.front() : where.source) + name;
    for (const LiteralCall& call : FindLiteralCalls(ReadLuaTokens(text), "ChangeScene")) {
        const std::string file = SCENES_FOLDER + call.argument;
        if (!call.argument.empty() && IsInFolders(where.folders, file)) continue;
        std::printf("%s:%d: ChangeScene names the scene \"%s\", which is not in the game (no file %s)\n",
                    shown.c_str(), call.line, call.argument.c_str(), file.c_str());
        ++faults;
    }
    return faults;
}

} // namespace

bool IsInFolders(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        const std::string path = picture_file::DiskPath(folder, name.c_str());
        if (!path.empty() && os::IsFile(path)) return true;
    }
    return false;
}

int CheckScenes(const CheckFolders& where) {
    if (where.folders.empty()) return 0;
    int faults = 0;
    std::set<std::string> checkedSettings;
    for (const std::string& scene : GameFiles(where.folders.front(), ".scene")) {
        if (scene.rfind(SCENES_FOLDER, 0) != 0) continue;
        faults += SceneChecker(where, checkedSettings).Check(scene);
    }
    for (const std::string& script : GameFiles(where.folders.front(), ".lua")) faults += CheckSceneNames(where, script);
    return faults;
}

int CheckFonts(const CheckFolders& where) {
    if (where.folders.empty()) return 0;
    const std::string shown = (where.source.empty() ? where.folders.front() : where.source) + Game::FONT_SCRIPT;
    if (!IsInFolders(where.folders, Game::FONT_SCRIPT)) {
        std::printf("%s: is not there; the game does not start without it\n", shown.c_str());
        return 1;
    }
    const ResourceManager fonts(Game::FONT_SCRIPT);
    // A declared font that the game does not ask for is the likely misspelling of one it needs.
    std::vector<const ResDesc*> others;
    for (const ResDesc* font : fonts.Descriptors(ResKind::Font))
        if (std::find_if(Game::REQUIRED_FONTS.begin(), Game::REQUIRED_FONTS.end(), [&](const char* needed) {
                return font->name == needed;
            }) == Game::REQUIRED_FONTS.end())
            others.push_back(font);
    int faults = 0;
    for (const char* needed : Game::REQUIRED_FONTS) {
        if (fonts.FindDescriptor(ResKind::Font, needed)) continue;
        const ResDesc* guess = others.empty() ? nullptr : others.front();
        if (guess) others.erase(others.begin());
        std::printf("%sthe game needs the font \"%s\", which is not declared (it needs \"%s\", \"%s\" and \"%s\"; "
                    "without them it ends at start with exit status 4)%s%s%s\n",
                    At(shown, guess ? guess->line : 0).c_str(), needed, Game::REQUIRED_FONTS[0],
                    Game::REQUIRED_FONTS[1], Game::REQUIRED_FONTS[2], guess ? ": is \"" : "",
                    guess ? guess->name.c_str() : "", guess ? "\" meant?" : "");
        ++faults;
    }
    return faults;
}
