#pragma once
// The demo game's data read from the built game folder (data.pak and the files beside it) with the game's own
// readers: the fixture and the helpers of DemoData_test.cpp and DemoGuiData_test.cpp.

#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "luaVM/LuaVM.h"
#include "media/Animation.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "minigames/BuiltInKinds.h"
#include "minigames/MiniGameFactory.h"
#include "platform/particles/PtcParser.h"

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

inline constexpr const char* PACK_PASSWORD = "w5ezo2ap"; // the pack tool's and the game's default

inline const char* const SCENES[] = {
    "Menu/MainMenuBack.scene", "Comics/Comics1.scene", "Workshop/Workshop.scene", "Shelf/Shelf.scene",
    "Harbour/Harbour.scene",   "Map/Map.scene",        "Finale/Finale.scene", "Cottage/Cottage.scene",
    "Boathouse/Boathouse.scene",
};

// Checks the global LayerHolder against the scene file format and collects what it names. Run in a state with the
// standard libraries after the scene file; leaves `problems` (a string, empty when all is well), `scriptName`,
// `resourceName`, `descNames` (the objects' pictures), `prefixes` (HolderName.Layer. of every layer) and `miniGames`
// (the mini-game settings files the layers name).
inline constexpr const char* SCENE_CHECK = R"lua(
local out = {}
local function bad(what) out[#out + 1] = what end
local function isNumberList(t, least)
    if type(t) ~= "table" or #t < least then return false end
    for i = 1, #t do if type(t[i]) ~= "number" then return false end end
    return true
end
descNames, prefixes, miniGames = {}, {}, {}
local h = LayerHolder
if type(h) ~= "table" then
    bad("no LayerHolder table")
else
    for _, key in ipairs({ "ScriptName", "HolderName", "ResourceName" }) do
        if type(h[key]) ~= "string" then bad("LayerHolder." .. key .. " is not a string") end
    end
    if type(h.SceneType) ~= "number" or h.SceneType < 0 or h.SceneType > 5 then bad("bad SceneType") end
    scriptName, resourceName = h.ScriptName, h.ResourceName
    if type(h.Layers) ~= "table" or #h.Layers == 0 then bad("no Layers") end
    for li, layer in ipairs(h.Layers or {}) do
        local where = "layer " .. li
        if type(layer.Name) ~= "string" then bad(where .. ": no Name") end
        if type(layer.MiniGamePath) ~= "string" then bad(where .. ": no MiniGamePath")
        elseif layer.MiniGamePath ~= "none" then miniGames[#miniGames + 1] = layer.MiniGamePath end
        if type(layer.ButtonType) ~= "number" then bad(where .. ": no ButtonType") end
        if type(layer.AllLayers) ~= "number" then bad(where .. ": no AllLayers") end
        prefixes[#prefixes + 1] = tostring(h.HolderName) .. "." .. tostring(layer.Name) .. "."
        local names = {}
        if type(layer.Regions) ~= "table" or #layer.Regions == 0 then bad(where .. ": no Regions") end
        for ri, r in ipairs(layer.Regions or {}) do
            local at = where .. " region " .. ri .. " (" .. tostring(r.Name) .. ")"
            if type(r.Name) ~= "string" then bad(at .. ": no Name")
            elseif names[r.Name] then bad(at .. ": the name is used twice") end
            names[r.Name or ""] = true
            if not isNumberList(r.regionsPoint, 6) or #r.regionsPoint % 2 ~= 0 then
                bad(at .. ": regionsPoint needs 3 corners or more")
            end
            if type(r.Type) ~= "number" or type(r.LayerShowType) ~= "number" then bad(at .. ": no Type") end
            -- A region the player clicks lies wholly on the screen.
            if r.Type == 1 and isNumberList(r.regionsPoint, 6) then
                for i = 1, #r.regionsPoint - 1, 2 do
                    local x, y = r.regionsPoint[i], r.regionsPoint[i + 1]
                    if x < 0 or x > 1024 or y < 0 or y > 768 then bad(at .. ": reaches off the screen") break end
                end
                -- In the scenes with the in-game panel, which takes every click on the bottom strip, a main-layer
                -- region shows at least half of itself above the panel.
                if li == 1 and (h.SceneType == 0 or h.SceneType == 1) then
                    local top, bottom = 768, 0
                    for i = 2, #r.regionsPoint, 2 do
                        top, bottom = math.min(top, r.regionsPoint[i]), math.max(bottom, r.regionsPoint[i])
                    end
                    if (top + bottom) / 2 > 640 then bad(at .. ": lies under the in-game panel") end
                end
            end
            local o = r.object
            if type(o) ~= "table" then
                bad(at .. ": no object")
            else
                if type(o.descName) ~= "string" then bad(at .. ": no descName") end
                if type(o.angle) ~= "number" then bad(at .. ": no angle") end
                if not isNumberList(o.scale, 2) then bad(at .. ": bad scale") end
                if not isNumberList(o.position, 2) then bad(at .. ": bad position") end
                if not isNumberList(o.pointRotate, 2) then bad(at .. ": bad pointRotate") end
                if not isNumberList(o.color, 4) then bad(at .. ": bad color") end
                if type(o.descName) == "string" and o.descName ~= "none" then
                    descNames[#descNames + 1] = o.descName
                end
            end
        end
    end
end
problems = table.concat(out, "; ")
)lua";

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The string literals of a Lua source (double-quoted, as the demo writes them).
inline std::vector<std::string> StringLiterals(const std::string& source) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// The first string argument of every call of `function` in a Lua source.
inline std::vector<std::string> CallArguments(const std::string& source, const std::string& function) {
    const std::regex call(function + R"re(\(\s*"([^"]*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

inline std::string GlobalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
}

inline std::vector<std::string> GlobalStrings(lua_State* L, const char* name) {
    std::vector<std::string> out;
    lua_getglobal(L, name);
    GetLuaValue(L, -1, out);
    lua_pop(L, 1);
    return out;
}

// A settings text with the values that a kind draws at random when it is built blanked out: the pipes' angles
// and the track tiles' quarter turns.
inline std::string WithoutRandomTurns(const std::string& text, const std::string& kind) {
    if (kind != "Pipes" && kind != "Train") return text;
    static const std::regex turns(R"((angle|rotateType) = -?[0-9.e+-]+)");
    return std::regex_replace(text, turns, "$1 = *");
}

// The demo's mini-game of the settings file `settings`, built by the game's factory, as the kind `Kind`; null when
// it is not of that kind. The built-in kinds must be registered.
template <class Kind>
std::unique_ptr<Kind> MakeDemoMiniGame(const std::string& settings) {
    auto game = minigames::CreateMiniGame(settings, nullptr, nullptr, true);
    auto* kind = dynamic_cast<Kind*>(game.get());
    if (!kind) return nullptr;
    game.release();
    return std::unique_ptr<Kind>(kind);
}

// The built demo's folder and pack attached to the recording engine, with an empty log.
class DemoPackTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(DEMO_GAME_DIR "/");
        ASSERT_TRUE(engine->Resource_AttachPack(DEMO_GAME_DIR "/data.pak", PACK_PASSWORD));
        engine->ClearLog();
    }
};

class DemoDataTest : public DemoPackTest {
protected:

    bool InPack(const std::string& name) {
        std::uint32_t size = 0;
        void* data = engine->Resource_Load(name.c_str(), &size);
        if (data) engine->Resource_Free(data);
        return data != nullptr;
    }

    std::string PackText(const std::string& name) {
        std::uint32_t size = 0;
        void* data = engine->Resource_Load(name.c_str(), &size);
        if (!data) return {};
        std::string text(static_cast<const char*>(data), size);
        engine->Resource_Free(data);
        return text;
    }

    // Runs a scene file and the format check in one state; the state is left for the caller's questions.
    std::unique_ptr<LuaVM> RunSceneCheck(const std::string& scene) {
        auto vm = std::make_unique<LuaVM>(true);
        vm->RunScript(("data/scenes/" + scene).c_str(), true);
        std::string error;
        EXPECT_TRUE(vm->RunString(SCENE_CHECK, "scene check", &error)) << error;
        return vm;
    }

    // The names a picture of a scene object is looked up by: the file name without its folder and extension.
    static std::string ResourceNameOf(const std::string& descName) {
        const std::size_t slash = descName.find_last_of('/');
        std::string name = slash == std::string::npos ? "" : descName.substr(slash + 1);
        const std::size_t dot = name.find_last_of('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    // Every emitter name of the particle files the game loads.
    std::set<std::string> EmitterNames() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(DEMO_GAME_DIR "/data/particles")) {
            if (entry.path().extension() != ".ptc") continue;
            particles::PtcParser parser;
            auto file = parser.Parse(ReadFile(entry.path()), entry.path().string());
            if (!file) continue;
            std::vector<const particles::FolderDef*> folders{&file->root};
            while (!folders.empty()) {
                const particles::FolderDef* f = folders.back();
                folders.pop_back();
                for (const auto& entry : f->entries) {
                    if (entry.isFolder) folders.push_back(entry.folder.get());
                    else names.insert(entry.emitter->name);
                }
            }
        }
        return names;
    }

    std::vector<std::string> SceneScripts() {
        std::vector<std::string> scripts;
        for (const char* scene : SCENES) {
            auto vm = RunSceneCheck(scene);
            scripts.push_back(PackText(GlobalString(vm->GetState(), "scriptName")));
        }
        return scripts;
    }
};
