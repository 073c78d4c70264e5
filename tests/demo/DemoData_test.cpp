// The demo game's data, read from the built game folder (data.pak and the files beside it) with the game's own
// readers: every resource script parses without a message and names pictures that load, every string table is
// well formed and holds every key that the game and the demo's scripts look up, every scene file runs and
// describes a complete LayerHolder whose pictures, scripts, sounds and effects exist, and gui.lua, NaviMap.lua
// and config.lua define what the game reads from them.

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
#include <regex>
#include <set>
#include <sstream>

namespace {

constexpr const char* PACK_PASSWORD = "w5ezo2ap"; // the pack tool's and the game's default

const char* const SCENES[] = {
    "Menu/MainMenuBack.scene", "Comics/Comics1.scene", "Workshop/Workshop.scene", "Shelf/Shelf.scene",
    "Harbour/Harbour.scene",   "Map/Map.scene",        "Finale/Finale.scene", "Cottage/Cottage.scene",
    "Boathouse/Boathouse.scene",
};

// Checks the global LayerHolder against the scene file format and collects what it names. Run in a state with the
// standard libraries after the scene file; leaves `problems` (a string, empty when all is well), `scriptName`,
// `resourceName`, `descNames` (the objects' pictures), `prefixes` (HolderName.Layer. of every layer) and `miniGames`
// (the mini-game settings files the layers name).
constexpr const char* SCENE_CHECK = R"lua(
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

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The string literals of a Lua source (double-quoted, as the demo writes them).
std::vector<std::string> StringLiterals(const std::string& source) {
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

// The first string argument of every call of `function` in a Lua source.
std::vector<std::string> CallArguments(const std::string& source, const std::string& function) {
    const std::regex call(function + R"re(\(\s*"([^"]*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

std::string GlobalString(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
}

std::vector<std::string> GlobalStrings(lua_State* L, const char* name) {
    std::vector<std::string> out;
    lua_getglobal(L, name);
    GetLuaValue(L, -1, out);
    lua_pop(L, 1);
    return out;
}

// A settings text with the values that a kind draws at random when it is built blanked out: the pipes' angles
// and the track tiles' quarter turns.
std::string WithoutRandomTurns(const std::string& text, const std::string& kind) {
    if (kind != "Pipes" && kind != "Train") return text;
    static const std::regex turns(R"((angle|rotateType) = -?[0-9.e+-]+)");
    return std::regex_replace(text, turns, "$1 = *");
}

class DemoDataTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        engine->SetProgramFolder(DEMO_GAME_DIR "/");
        ASSERT_TRUE(engine->Resource_AttachPack(DEMO_GAME_DIR "/data.pak", PACK_PASSWORD));
        engine->ClearLog();
    }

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

} // namespace

TEST_F(DemoDataTest, ResourceScriptsParseWithoutMessagesAndTheirPicturesLoad) {
    std::vector<std::string> scripts = {"data/gui/resources.res", "data/gui/Intro/intro.res"};
    for (const char* scene : SCENES) {
        auto vm = RunSceneCheck(scene);
        const std::string resources = GlobalString(vm->GetState(), "resourceName");
        if (resources != "none") scripts.push_back(resources);
    }
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        const std::string text = PackText(script);
        ASSERT_FALSE(text.empty());
        ResourceManager manager(script.c_str());
        // Every declared picture: a Sprite or Animation block names it, and its texture loads.
        static const std::regex block(R"re((Sprite|Animation)\s+"([^"]+)")re");
        int declared = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it) {
            const std::string kind = (*it)[1], name = (*it)[2];
            ++declared;
            if (kind == "Sprite") {
                Sprite* sprite = manager.GetSprite(name.c_str());
                ASSERT_NE(sprite, nullptr) << name;
                EXPECT_NE(sprite->GetTexture(), 0u) << name;
                EXPECT_GT(sprite->GetWidth(), 0) << name;
            } else {
                Animation* animation = manager.GetAnimation(name.c_str());
                ASSERT_NE(animation, nullptr) << name;
                EXPECT_NE(animation->GetTexture(), 0u) << name;
            }
        }
        EXPECT_GT(declared, 0);
        EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
        engine->ClearLog();
    }
}

// A layer's mini-game is built when its scene loads: every settings file a layer names makes its kind, whose
// pictures all load, and it starts unsolved.
TEST_F(DemoDataTest, EveryMiniGameOfALayerIsBuiltFromItsSettings) {
    minigames::RegisterBuiltInKinds();
    int found = 0;
    for (const char* scene : SCENES) {
        auto vm = RunSceneCheck(scene);
        for (const std::string& path : GlobalStrings(vm->GetState(), "miniGames")) {
            SCOPED_TRACE(path);
            ++found;
            auto game = minigames::CreateMiniGame(path, nullptr, nullptr, true);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->GetState(), minigames::MINIGAME_PLAYING);
            game->Update(1.0f / 60.0f, Vector2(0, 0));
            engine->ClearDrawn();
            game->Render();
            // The word kind takes its words from the string table, which this test does not give it; every other
            // kind draws itself.
            if (game->GetType() != minigames::FindMiniGameType("Anagrams")) {
                EXPECT_FALSE(engine->Quads().empty()) << "it draws itself";
            }
            EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
            engine->ClearLog();
        }
    }
    EXPECT_GT(found, 0);
}

// Every settings file written for the demo names a kind that builds, and what that kind writes back is settings
// text again: run as a settings file it builds the same kind, which writes the very same text.
TEST_F(DemoDataTest, EveryMiniGameSettingsFileBuildsItsKindAndRoundTripsThroughItsWriter) {
    minigames::RegisterBuiltInKinds();
    TempDir written;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_SOURCE_DIR "/data/minigames")) {
        if (entry.path().extension() != ".lua") continue;
        const std::string path = "data/minigames/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        ++files;
        // Read as the game reads it: a data file, without libraries or host functions, within the run's bounds.
        const std::unique_ptr<LuaVM> settings = LuaVM::CreateDataReader();
        std::string error;
        ASSERT_TRUE(settings->RunString(ReadFile(entry.path()), path.c_str(), &error)) << error;
        const std::string kind = GlobalString(settings->GetState(), "MiniGameType");
        const int type = minigames::FindMiniGameType(kind);
        ASSERT_LT(type, minigames::MINIGAME_KIND_COUNT) << kind;

        auto game = minigames::CreateMiniGame(path, nullptr, nullptr, true);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetType(), kind == "Altar" ? minigames::FindMiniGameType("Channels") : type);
        const std::string text = game->SaveSettings();
        EXPECT_NE(text.find(kind == "Altar" ? "Channels" : kind), std::string::npos) << text;
        // Written back to disk (a full path is read from disk) and built again, it writes the same text, but for
        // what a kind turns at random whenever it is built.
        const std::string copy = written.Str() + "/" + entry.path().filename().string();
        std::ofstream(copy, std::ios::binary) << text;
        auto again = minigames::CreateMiniGame(copy, nullptr, nullptr, true);
        ASSERT_NE(again, nullptr) << text;
        EXPECT_EQ(again->GetType(), game->GetType());
        EXPECT_EQ(WithoutRandomTurns(again->SaveSettings(), kind), WithoutRandomTurns(text, kind));
        EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
        engine->ClearLog();
    }
    EXPECT_GT(files, 0);
}

TEST_F(DemoDataTest, TheGuiResourcesHoldEveryCursorAnimation) {
    const char* const cursors[] = {"down", "left", "Right", "top", "eye", "gears", "hand", "lips", "down_left",
                                   "down_right", "top_right", "top_left", "handForItem", "cursor_standart",
                                   "tutorial"};
    ResourceManager gui("data/gui/resources.res");
    for (const char* cursor : cursors) {
        const std::string name = std::string("data/gui/Cursors/") + cursor;
        Animation* animation = gui.GetAnimation(name.c_str());
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_GT(animation->GetWidth(), 0) << name;
    }
    // Pictures the game takes from the GUI resources by fixed names.
    for (const char* name : {"data/gui/Gameplay/NamesPad", "data/gui/Gameplay/ui_help"})
        EXPECT_NE(gui.GetSprite(name), nullptr) << name;
    EXPECT_TRUE(engine->LogLines().empty());
}

TEST_F(DemoDataTest, FontsLoadFromDisk) {
    ResourceManager fonts("data/fonts/fonts.fnt");
    for (const char* name : {"System", "Dialogs", "EyeSpyFont"}) {
        Font* font = fonts.GetFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_GT(font->GetHeight(), 10.0f) << name;
        EXPECT_GT(font->GetStringWidth(L"Saltmere"), 40.0f) << name;
    }
    EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
    // The game reads fonts from disk beside the program, never from the pack.
    EXPECT_TRUE(std::filesystem::exists(DEMO_GAME_DIR "/data/fonts/fonts.fnt"));
}

TEST_F(DemoDataTest, StringTablesAreWellFormedAndHoldTheKeysTheGameLooksUp) {
    StringTable main("data/strings/StringTable.txt");
    StringTable menus("data/strings/MenuStrings.txt");
    EXPECT_TRUE(engine->LogLines().empty()) << engine->LogLines().front();
    ASSERT_GT(main.Size(), 0u);
    ASSERT_GT(menus.Size(), 0u);

    // Keys that the game itself looks up in the main table (tips, the tutorial, the EyeSpy window, item names).
    const char* const mainKeys[] = {"GameplayTip.Wrong.0Key", "GameplayTip.Wrong.1Key", "GameplayTip.Wrong.2Key",
                                    "GameplayTip.Wrong.3Key", "GameplayTip.Wrong.4Key", "EmptyTip", "tutorial1",
                                    "EyeSpyComplete", "Gear", "Spring"};
    for (const char* key : mainKeys) EXPECT_NE(main.GetString(Wide(key).c_str()), nullptr) << key;
    // Keys of the menus: their questions, refusals, game types and the reward window's title.
    const char* const menuKeys[] = {"ExitGame", "DeletePlayer", "EnableTutorial", "GameComplete", "MaxPlayers",
                                    "DeletePlayerFail", "CantCreateEmpty", "AlreadyName", "MustCreatePlayer",
                                    "GameTypeClassic", "GameTypeExtreme", "EyeSpyComplete"};
    for (const char* key : menuKeys) EXPECT_NE(menus.GetString(Wide(key).c_str()), nullptr) << key;
    // The values keep their non-ASCII letters and line breaks.
    const wchar_t* theEnd = main.GetString(L"Finale.TheEnd");
    ASSERT_NE(theEnd, nullptr);
    EXPECT_NE(std::wstring(theEnd).find(L'\n'), std::wstring::npos);
}

TEST_F(DemoDataTest, EveryKeyTheScenesAndGuiUseIsInItsTable) {
    StringTable main("data/strings/StringTable.txt");
    StringTable menus("data/strings/MenuStrings.txt");

    // Scene scripts: every dotted name literal that is not a region, an itemsMap variable or a file is a key.
    std::set<std::string> prefixes = {"Demo."};
    for (const char* scene : SCENES) {
        auto vm = RunSceneCheck(scene);
        for (const std::string& p : GlobalStrings(vm->GetState(), "prefixes")) prefixes.insert(p);
    }
    int keys = 0;
    for (const std::string& script : SceneScripts()) {
        // The item window's captions come from the menus' table, like the rest of that window.
        const std::regex itemWindow(R"re(ShowItemWindow\(\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*"([^"]+)")re");
        std::set<std::string> captions;
        for (auto it = std::sregex_iterator(script.begin(), script.end(), itemWindow); it != std::sregex_iterator();
             ++it)
            captions.insert((*it)[1]);
        for (const std::string& key : captions) EXPECT_NE(menus.GetString(Wide(key).c_str()), nullptr) << key;
        for (const std::string& literal : StringLiterals(script)) {
            if (captions.count(literal)) continue;
            if (literal.find('.') == std::string::npos || literal.find('/') != std::string::npos ||
                literal.find(' ') != std::string::npos)
                continue;
            const std::string ext = literal.substr(literal.find_last_of('.'));
            if (ext == ".ogg" || ext == ".lua" || ext == ".scene") continue;
            bool region = false;
            for (const std::string& p : prefixes) region = region || literal.rfind(p, 0) == 0;
            if (region) continue;
            ++keys;
            EXPECT_NE(main.GetString(Wide(literal).c_str()), nullptr) << literal;
        }
        for (const std::string& key : CallArguments(script, "AddComicsString")) {
            if (key != "none") {
                EXPECT_NE(main.GetString(Wide(key).c_str()), nullptr) << key;
            }
        }
    }
    EXPECT_GT(keys, 10);

    // gui.lua: every text id of the menus and panels, collected from the tables the script builds (pages and
    // links are made by helper functions, so the source text does not show every key).
    LuaVM gui(true);
    gui.RunScript("data/gui/gui.lua", true);
    std::string error;
    ASSERT_TRUE(gui.RunString(R"lua(
        guiKeys = {}
        local seen = {}
        local function walk(t)
            if seen[t] then return end
            seen[t] = true
            for k, v in pairs(t) do
                if type(v) == "table" then walk(v)
                elseif (k == "id" or k == "casualId" or k == "expertId") and type(v) == "string" then
                    if v ~= "none" then guiKeys[#guiKeys + 1] = v end
                end
            end
        end
        for name, v in pairs(_G) do
            if type(v) == "table" and name ~= "_G" and name ~= "package" and name:match("^%u") then walk(v) end
        end
    )lua", "gui keys", &error)) << error;
    const std::vector<std::string> guiKeys = GlobalStrings(gui.GetState(), "guiKeys");
    for (const std::string& key : guiKeys) EXPECT_NE(menus.GetString(Wide(key).c_str()), nullptr) << key;
    EXPECT_GT(guiKeys.size(), 10u);
}

TEST_F(DemoDataTest, DialogsNumberTheirLinesWithoutGaps) {
    for (const char* name : {"Note", "Tobias", "TobiasMended", "TobiasAgain", "TobiasLit"}) {
        const std::string file = std::string("data/strings/") + name + ".dlg";
        StringTable dialog(file.c_str());
        EXPECT_TRUE(engine->LogLines().empty()) << file;
        ASSERT_NE(dialog.GetString(L"0"), nullptr) << file;
        std::size_t lines = 0;
        while (dialog.GetString(std::to_wstring(lines).c_str())) ++lines;
        EXPECT_EQ(lines, dialog.Size()) << file << ": every line is reached from line 0";
    }
    // Every dialog the scripts start exists.
    for (const std::string& script : SceneScripts())
        for (const std::string& name : CallArguments(script, "StartDialog"))
            EXPECT_TRUE(InPack("data/strings/" + name + ".dlg")) << name;
}

TEST_F(DemoDataTest, SceneFilesRunWithoutLibrariesAndDescribeCompleteScenes) {
    const std::set<std::string> emitters = EmitterNames();
    for (const char* scene : SCENES) {
        SCOPED_TRACE(scene);
        // As the game reads it: a state without the standard libraries.
        LuaVM bare(false);
        bare.RunScript((std::string("data/scenes/") + scene).c_str(), true);
        lua_getglobal(bare.GetState(), "LayerHolder");
        EXPECT_TRUE(lua_istable(bare.GetState(), -1));
        lua_pop(bare.GetState(), 1);

        auto vm = RunSceneCheck(scene);
        lua_State* L = vm->GetState();
        EXPECT_EQ(GlobalString(L, "problems"), "");

        // The scene's resources hold a sprite or an animation for every object picture.
        const std::string resources = GlobalString(L, "resourceName");
        ResourceManager manager(resources == "none" ? nullptr : resources.c_str());
        for (const std::string& desc : GlobalStrings(L, "descNames")) {
            const std::string name = ResourceNameOf(desc);
            ASSERT_FALSE(name.empty()) << desc;
            const bool found = manager.FindDescriptor(ResKind::Sprite, name.c_str()) ||
                               manager.FindDescriptor(ResKind::Animation, name.c_str());
            EXPECT_TRUE(found) << desc;
        }

        // The script compiles, and what it names exists: sounds, music, dialogs, effects, videos, scenes, items.
        const std::string script = PackText(GlobalString(L, "scriptName"));
        ASSERT_FALSE(script.empty());
        EXPECT_EQ(luaL_loadbuffer(L, script.data(), script.size(), "script"), 0) << lua_tostring(L, -1);
        lua_pop(L, 1);
        for (const std::string& sound : CallArguments(script, "AddSound"))
            EXPECT_TRUE(InPack("data/sounds/effects/" + sound)) << sound;
        for (const std::string& music : CallArguments(script, "PlayMusic"))
            EXPECT_TRUE(music == "none" || InPack("data/sounds/music/" + music)) << music;
        for (const std::string& target : CallArguments(script, "ChangeScene"))
            EXPECT_TRUE(InPack("data/scenes/" + target)) << target;
        for (const std::string& video : CallArguments(script, "SetVideo")) EXPECT_TRUE(InPack(video)) << video;
        for (const std::string& effect : CallArguments(script, "region:AddEffect"))
            EXPECT_TRUE(emitters.count(effect)) << effect;
        static const std::regex bagItem(
            R"re(AddObjectToBag\("[^"]*",\s*"([^"]+)"\)|(?:SetEyeSpyWndItem|ShowItemWindow)\("([^"]+)")re");
        for (auto it = std::sregex_iterator(script.begin(), script.end(), bagItem); it != std::sregex_iterator();
             ++it) {
            const std::string item = (*it)[1].matched ? (*it)[1] : (*it)[2];
            EXPECT_NE(engine->Texture_Load(("data/ItemInBag/" + item).c_str(), 0, false), 0u) << item;
        }
        static const std::regex randomSounds(R"re(AddRandomSounds\(\s*\{([^}]*)\})re");
        for (auto it = std::sregex_iterator(script.begin(), script.end(), randomSounds);
             it != std::sregex_iterator(); ++it)
            for (const std::string& sound : StringLiterals((*it)[1]))
                EXPECT_TRUE(InPack("data/sounds/effects/" + sound)) << sound;
    }
}

TEST_F(DemoDataTest, TheSoundsTheGameItselfPlaysExist) {
    const char* const effects[] = {"TextTip.ogg", "MissItem.ogg", "UserPanel.ogg", "EyeSpyComplete.ogg",
                                   "comics/curtain.ogg", "mvOn.ogg", "mvOff.ogg", "doorAOpen.ogg",
                                   "doorAClose.ogg", "ButtonClick.ogg", "tipOn.ogg", "kursorOnMap.ogg",
                                   "kursorOffMap.ogg", "wordOut.ogg", "hintBlow1.ogg", "changePage.ogg",
                                   "ItemPanelClick.ogg", "optionsOpen.ogg", "optionsClose.ogg", "openMap.ogg"};
    for (const char* effect : effects) EXPECT_TRUE(InPack(std::string("data/sounds/effects/") + effect)) << effect;
    EXPECT_TRUE(InPack("data/sounds/music/menuLoop.ogg"));
    // Every comic caption has its narration.
    for (const std::string& script : SceneScripts()) {
        for (const std::string& key : CallArguments(script, "AddComicsString")) {
            if (key != "none") {
                EXPECT_TRUE(InPack("data/sounds/effects/narrator/" + key + ".ogg")) << key;
            }
        }
        for (const std::string& key : StringLiterals(script)) {
            if (key.rfind("Comics1.Caption", 0) == 0) {
                EXPECT_TRUE(InPack("data/sounds/effects/narrator/" + key + ".ogg")) << key;
            }
        }
    }
}

TEST_F(DemoDataTest, GuiDescriptionDefinesEveryTableTheGameReads) {
    // Read as the game reads it: a data file, without libraries or host functions, within the run's bounds.
    const std::unique_ptr<LuaVM> bare = LuaVM::CreateDataReader();
    std::string error;
    ASSERT_TRUE(bare->RunString(PackText("data/gui/gui.lua"), "data/gui/gui.lua", &error)) << error;
    lua_State* B = bare->GetState();
    // Each global with the keys its reader requires (nested widgets are checked where the readers need them).
    const std::vector<std::pair<const char*, std::vector<const char*>>> globals = {
        {"GamePlayMenu", {"left", "right", "sg", "exit", "diary", "mapB", "hint", "effectName", "effectNameSwitchOld"}},
        {"FaderSettings", {"scaleEnd1", "scaleEnd2", "scaleEnd3", "len", "faze", "allTime", "delayColor", "delay"}},
        {"Intro", {"resource", "processTime", "finalTime", "waitTime", "AllIntros"}},
        {"StrategyGuide", {"pages", "back", "leftArrow", "rightArrow", "home", "cancel", "text", "pos"}},
        {"MenuCredits", {"stringSettings", "backPicture", "menuName", "pos", "buttonOk"}},
        {"MenuGlobalOptions", {"picture", "buttonOk", "fullscreen", "cursor", "music", "effect", "pos"}},
        {"MenuProfiles", {"back", "backLB", "createB", "deleteB", "renameB", "continueB", "menuName", "col1Name",
                          "col2Name", "position", "lbPos", "mark", "step", "textSize", "color"}},
        {"MenuEditName", {"back", "name", "okB", "exitB", "text", "pos", "editLen"}},
        {"MenuMessageBox", {"back", "okB", "pos", "textPos", "color", "width", "textSize"}},
        {"MenuDeletePlayer", {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}},
        {"MenuInGameOptions", {"back", "continueB", "optionsB", "exitB", "pos"}},
        {"MenuExitGame", {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}},
        {"DiaryMenu", {"pages", "back", "leftArrow", "rightArrow", "okB", "pos"}},
        {"ChangeGameType", {"casual", "expert", "posCasual", "posExpert", "casualId", "expertId", "color",
                            "rectSize", "rectPos", "timeShowLight", "textSize"}},
        {"MenuEnableTutorial", {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}},
        {"MenuCompleteGame", {"back", "okB", "cancelB", "pos", "textPos", "color", "width", "textSize"}},
        {"MenuMain", {"buttons", "name"}},
        {"MiniViewButton", {"inActiveName", "activeName", "pos", "size", "pulsed"}},
        {"EyeSpyCompleteWnd", {"button", "backPos", "itemPos", "textPos", "textField", "backName", "allTime",
                               "flyTime", "textSize", "textColor"}},
        {"ItemWindow", {"button", "backPos", "itemPos", "textPos", "textField", "backName", "allTime", "flyTime",
                        "textSize", "textColor"}},
        {"ISpyRemove", {"startEffect", "goEffect", "removeEffect", "startTime", "goTime", "removeTime"}},
        {"HintProc", {"pointEffectName", "goEffectName", "timeWait", "speedCoof"}},
        {"ComicsStrings", {"showTime", "hideTime", "textSize", "minTime", "coofTime", "pos", "size", "color"}},
        {"InGameCurtian", {"names", "fps"}},
        {"FinalCurtian", {"names", "fps"}},
        {"EyeSpyPanel", {"Position", "DownPosition", "ClientFieldSize", "ClientFieldPos", "StartColorString",
                         "FinalColorString", "ConstructColorString", "MgPanelColorText", "TextSize", "NumberColumns",
                         "NumberRows", "TextureName", "TextureDamageName", "CompleteWait"}},
        {"ItemPanel", {"PositionOnScreen", "ClientPosition", "DownPosition", "ClientSize", "ButtonNextKeyPosition",
                       "ButtonPrevKeyPosition", "NumKeysInPage", "TextureBackName", "TextureBackNameDamage",
                       "TextureButtonName", "TextureButtonNamePress", "TextureFrameName", "TexturePanelName",
                       "DeltaName", "partsKey", "ManagerItem"}},
    };
    for (const auto& [global, keys] : globals) {
        lua_getglobal(B, global);
        ASSERT_TRUE(lua_istable(B, -1)) << global;
        for (const char* key : keys) {
            lua_getfield(B, -1, key);
            EXPECT_FALSE(lua_isnil(B, -1)) << global << "." << key;
            lua_pop(B, 1);
        }
        lua_pop(B, 1);
    }
    // Typed spot checks of values the readers refuse in another kind.
    lua_getglobal(B, "MiniViewButton");
    bool pulsed = true;
    EXPECT_TRUE(GetLuaField(B, -1, "pulsed", pulsed));
    lua_pop(B, 1);
    lua_getglobal(B, "GamePlayMenu");
    lua_getfield(B, -1, "hint");
    std::vector<std::string> textures;
    EXPECT_TRUE(GetLuaField(B, -1, "textures", textures));
    EXPECT_GE(textures.size(), 10u);
    lua_pop(B, 2);

    // Every picture that gui.lua names is in the GUI resources; the intro's pictures in its own script.
    const std::string gui = PackText("data/gui/gui.lua");
    ResourceManager resources("data/gui/resources.res");
    for (const std::string& literal : StringLiterals(gui)) {
        if (literal.rfind("data/gui/", 0) != 0 || literal.find('.') != std::string::npos) continue;
        if (literal == "data/gui/Menu/" || literal == "data/gui/Gameplay/DiaryLight" || literal == "data/gui/Guide/")
            continue;
        const bool found = resources.FindDescriptor(ResKind::Sprite, literal.c_str()) ||
                           resources.FindDescriptor(ResKind::Animation, literal.c_str());
        EXPECT_TRUE(found) << literal;
    }
    // The strategy guide's pictures, whose names its page helper puts together.
    lua_getglobal(B, "StrategyGuide");
    lua_getfield(B, -1, "pages");
    int guidePictures = 0;
    for (int page = 1; page <= static_cast<int>(lua_objlen(B, -1)); ++page) {
        lua_rawgeti(B, -1, page);
        lua_getfield(B, -1, "pictures");
        for (int i = 1; i <= static_cast<int>(lua_objlen(B, -1)); ++i) {
            lua_rawgeti(B, -1, i);
            std::string name;
            EXPECT_TRUE(GetLuaField(B, -1, "pictureName", name));
            EXPECT_NE(resources.FindDescriptor(ResKind::Sprite, name.c_str()), nullptr) << name;
            ++guidePictures;
            lua_pop(B, 1);
        }
        lua_pop(B, 2);
    }
    lua_pop(B, 2);
    EXPECT_GT(guidePictures, 0);
    for (int i = 1; i <= 3; ++i) {
        const std::string light = "data/gui/Gameplay/DiaryLight" + std::to_string(i);
        EXPECT_NE(resources.FindDescriptor(ResKind::Sprite, light.c_str()), nullptr) << light;
    }
    for (const std::string& button : CallArguments(gui, "button"))
        for (const char* suffix : {"", "On"}) {
            const std::string name = "data/gui/Menu/" + button + suffix;
            EXPECT_NE(resources.FindDescriptor(ResKind::Sprite, name.c_str()), nullptr) << name;
        }
    EXPECT_TRUE(InPack("data/video/intro.ogv"));

    // The particle effects that the panels and windows start.
    const std::set<std::string> emitters = EmitterNames();
    static const std::regex effect(R"re((?:effectName|effectNameSwitchOld|startEffect|goEffect|removeEffect|)re"
                                   R"re(pointEffectName|goEffectName)\s*=\s*"([^"]+)")re");
    int effects = 0;
    for (auto it = std::sregex_iterator(gui.begin(), gui.end(), effect); it != std::sregex_iterator(); ++it) {
        ++effects;
        EXPECT_TRUE(emitters.count((*it)[1])) << (*it)[1];
    }
    EXPECT_EQ(effects, 7);
}

// Each diary text is laid out in a box whose top-left corner is its "pos" from the book's centre: every box lies
// wholly on one page of the book, left or right of the spine, so no line runs over the spine or off the book.
TEST_F(DemoDataTest, DiaryTextsLieOnOnePageOfTheBook) {
    // The book's size from its picture's PNG header (width and height, big-endian, at bytes 16 and 20).
    const std::string book = PackText("data/gui/Menu/Book.png");
    ASSERT_GE(book.size(), 24u);
    const auto be32 = [&](std::size_t at) {
        return static_cast<float>((static_cast<std::uint32_t>(static_cast<unsigned char>(book[at])) << 24) |
                                  (static_cast<std::uint32_t>(static_cast<unsigned char>(book[at + 1])) << 16) |
                                  (static_cast<std::uint32_t>(static_cast<unsigned char>(book[at + 2])) << 8) |
                                  static_cast<std::uint32_t>(static_cast<unsigned char>(book[at + 3])));
    };
    const float halfWidth = be32(16) / 2, halfHeight = be32(20) / 2;
    ASSERT_GT(halfWidth, 0.0f);

    LuaVM bare(true); // the standard libraries for the formatting below
    bare.RunScript("data/gui/gui.lua", true);
    std::string error;
    // Every text box as "key left top right bottom" lines.
    ASSERT_TRUE(bare.RunString(R"lua(
        local lines = {}
        for _, page in ipairs(DiaryMenu.pages) do
            for _, text in ipairs(page.texts) do
                lines[#lines + 1] = string.format("%s %f %f %f %f", text.id, text.pos[1], text.pos[2],
                                                  text.pos[1] + text.sizeRect[1], text.pos[2] + text.sizeRect[2])
            end
        end
        DiaryBoxes = table.concat(lines, string.char(10))
    )lua", "diary boxes", &error)) << error;
    std::istringstream boxes(GlobalString(bare.GetState(), "DiaryBoxes"));
    int count = 0;
    std::string key;
    float left = 0, top = 0, right = 0, bottom = 0;
    while (boxes >> key >> left >> top >> right >> bottom) {
        ++count;
        const bool onLeftPage = left >= -halfWidth && right <= 0.0f;
        const bool onRightPage = left >= 0.0f && right <= halfWidth;
        EXPECT_TRUE(onLeftPage || onRightPage) << key << " from " << left << " to " << right;
        EXPECT_GE(top, -halfHeight) << key;
        EXPECT_LE(bottom, halfHeight) << key;
    }
    EXPECT_GT(count, 0);
}

TEST_F(DemoDataTest, TheGuidesContentsLinkEveryOtherPageOnce) {
    LuaVM bare(true);
    bare.RunScript("data/gui/gui.lua", true);
    std::string error;
    ASSERT_TRUE(bare.RunString(R"lua(
        local pages = StrategyGuide.pages
        local linked, problems = {}, {}
        for _, link in ipairs(pages[1].hyperTexts) do
            local page = link.jumpToPage
            if page < 2 or page > #pages then problems[#problems + 1] = "link to page " .. page end
            if linked[page] then problems[#problems + 1] = "page " .. page .. " linked twice" end
            linked[page] = true
        end
        for page = 2, #pages do
            if not linked[page] then problems[#problems + 1] = "page " .. page .. " not in the contents" end
        end
        GuideProblems = table.concat(problems, ", ")
        GuidePages = #pages
    )lua", "guide links", &error)) << error;
    EXPECT_EQ(GlobalString(bare.GetState(), "GuideProblems"), "");
    // The contents, five parts of the story, the cottage and the boathouse.
    lua_getglobal(bare.GetState(), "GuidePages");
    EXPECT_EQ(lua_tointeger(bare.GetState(), -1), 8);
    lua_pop(bare.GetState(), 1);
}

TEST_F(DemoDataTest, NavigationMapPointsAtTheFirstUnfinishedPlace) {
    LuaVM map(true);
    map.RunScript("data/scenes/NaviMap.lua", true);
    // The host functions the map script uses, standing in for the game: itemsMap values and the map hint.
    const char* const stubs = R"lua(
        state = {}
        function ObjectState(key) return state[key] or "none" end
        function MapHint(point, n) hinted = point end
    )lua";
    std::string error;
    ASSERT_TRUE(map.RunString(stubs, "stubs", &error)) << error;
    lua_State* L = map.GetState();
    const auto ask = [&](const char* setup) {
        EXPECT_TRUE(map.RunString(std::string("hinted = nil ") + setup, "setup", &error)) << error;
        LuaFunctionCall call(L, "JumpToPlayableLocation");
        call.SetResultCount(1);
        EXPECT_TRUE(call.Call());
        bool answer = false;
        call.PopBoolean(answer);
        return answer;
    };
    EXPECT_TRUE(ask(""));
    EXPECT_TRUE(map.RunString("assert(hinted[1] == 200)", "check", &error)) << error; // the workshop first
    // Then the harbour (Tobias's part of the key), the cottage (its bow), the boathouse (its shank), the harbour.
    const std::pair<const char*, int> steps[] = {{"state['Workshop.Main.Clock'] = 'fixed'", 760},
                                                 {"state['Harbour.Main.KeyBit'] = 'given'", 470},
                                                 {"state['Cottage.Main.KeyBow'] = 'taken'", 900},
                                                 {"state['Boathouse.Main.KeyShank'] = 'taken'", 760}};
    for (const auto& [setup, x] : steps) {
        EXPECT_TRUE(ask(setup)) << setup;
        EXPECT_TRUE(map.RunString("assert(hinted[1] == " + std::to_string(x) + ")", "check", &error)) << setup;
    }
    EXPECT_FALSE(ask("state['Demo.Finished'] = 'yes'"));
    EXPECT_TRUE(map.RunString("assert(hinted == nil)", "check", &error)) << error;
}

// The demo ships with five free player slots and no current player, so that a first start asks for a name;
// each slot has a save file of its own.
TEST_F(DemoDataTest, ConfigurationOffersFivePlayerSlotsWithSaveFiles) {
    auto vm = LuaVM::CreateBare();
    std::string error;
    ASSERT_TRUE(vm->RunFile(DEMO_GAME_DIR "/config.lua", &error)) << error;
    const char* const check = R"lua(
        local c = config
        assert(type(c.Title) == "string" and #c.Title > 0 and #c.Title < 248)
        assert(c.WindowSize[1] == 1024 and c.WindowSize[2] == 768)
        for _, k in ipairs({ "SoundVolume", "FXVolume", "Window", "Cursor" }) do assert(type(c[k]) == "number", k) end
        assert(#c.Players == 5)
        assert(c.CurrentPlayer == "", "no current player: the first start asks for a name")
        local files = {}
        for _, p in ipairs(c.Players) do
            for _, k in ipairs({ "name", "fileName", "step", "enableTutorial", "enableMap", "age", "gameType" }) do
                assert(p[k] ~= nil, k)
            end
            assert(p.name == "" and p.step == -1, "a free slot")
            assert(p.fileName:match("^[%w_]+%.sav$"), p.fileName)
            assert(not files[p.fileName:lower()], "a save file of its own: " .. p.fileName)
            files[p.fileName:lower()] = true
        end
    )lua";
    EXPECT_TRUE(vm->RunString(check, "config check", &error)) << error;
}

TEST_F(DemoDataTest, ParticleFilesParse) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DEMO_GAME_DIR "/data/particles")) {
        if (entry.path().extension() != ".ptc") continue;
        ++files;
        particles::PtcParser parser;
        EXPECT_NE(parser.Parse(ReadFile(entry.path()), entry.path().string()), nullptr)
            << entry.path() << ": " << parser.Error();
    }
    EXPECT_GT(files, 0);
}
