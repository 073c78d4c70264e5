// The demo game's data, read from the built game folder (data.pak and the files beside it) with the game's own
// readers: every resource script parses without a message and names pictures that load, every string table is
// well formed and holds every key that the game and the demo's scripts look up, every scene file runs and
// describes a complete LayerHolder whose pictures, scripts, sounds and effects exist, and gui.lua, NaviMap.lua
// and config.lua define what the game reads from them (those in DemoGuiData_test.cpp).

#include "DemoDataFixture.h"
#include "media/VideoDecoder.h"

#include <algorithm>
#include <vector>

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
        // Read as the game reads it: a data file, without libraries, with the host functions, within the run's bounds.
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
    const wchar_t* phrase = main.GetString(L"Cottage.LetterLock.Phrase");
    ASSERT_NE(phrase, nullptr);
    EXPECT_NE(std::wstring(phrase).find(L'\n'), std::wstring::npos);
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
    for (const char* name : {"Note", "Tobias", "TobiasMended", "TobiasAgain", "TobiasBow", "TobiasShank", "TobiasKey",
                             "TobiasDoor", "TobiasLit"}) {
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

// The curiosity shelf's list: every object of it has a region and a line in the string table, lies inside the
// shelf above the list's paper, clear of the way down and of the other listed objects (a click there would find
// the wrong one), and the list's grid has a cell for every line (a list longer than its grid would leave the last
// names out, and they could never be struck).
TEST_F(DemoDataTest, TheShelfsListNamesEveryObjectOnTheShelfAndItsGridHoldsThemAll) {
    auto vm = RunSceneCheck("Shelf/Shelf.scene");
    vm->RunScript("data/scenes/Shelf/Shelf.lua", true);
    LuaVM gui(true);
    gui.RunScript("data/gui/gui.lua", true);
    lua_State* G = gui.GetState();
    lua_getglobal(G, "EyeSpyPanel");
    int columns = 0, rows = 0;
    Vector2 fieldPos, fieldSize;
    ASSERT_TRUE(GetLuaField(G, -1, "NumberColumns", columns) && GetLuaField(G, -1, "NumberRows", rows));
    ASSERT_TRUE(GetLuaField(G, -1, "ClientFieldPos", fieldPos) && GetLuaField(G, -1, "ClientFieldSize", fieldSize));
    lua_pop(G, 1);

    lua_State* L = vm->GetState();
    lua_pushnumber(L, fieldPos.y - fieldSize.y / 2);
    lua_setglobal(L, "listTop");
    std::string error;
    ASSERT_TRUE(vm->RunString(R"lua(
        local out = {}
        local function bad(what) out[#out + 1] = what end
        local boxes = {}
        for _, region in ipairs(LayerHolder.Layers[1].Regions) do
            local p = region.regionsPoint
            local box = { left = p[1], top = p[2], right = p[1], bottom = p[2] }
            for i = 1, #p, 2 do
                box.left, box.right = math.min(box.left, p[i]), math.max(box.right, p[i])
                box.top, box.bottom = math.min(box.top, p[i + 1]), math.max(box.bottom, p[i + 1])
            end
            boxes[region.Name] = box
        end
        local function overlap(a, b)
            return a.left < b.right and b.left < a.right and a.top < b.bottom and b.top < a.bottom
        end
        listKeys, listed = {}, 0
        local seen = {}
        for _, name in ipairs(ShelfOrder) do
            listed = listed + 1
            if seen[name] then bad(name .. " is listed twice") end
            seen[name] = true
            local key, box = ShelfObjects[name], boxes[name]
            if type(key) ~= "string" then bad(name .. " has no line in the list") else listKeys[#listKeys + 1] = key end
            if not box then
                bad(name .. " has no region")
            else
                if box.left < 60 or box.right > 964 or box.top < 36 or box.bottom > 656 then
                    bad(name .. " lies outside the shelf")
                end
                if (box.top + box.bottom) / 2 > listTop then bad(name .. " lies under the list") end
                if overlap(box, boxes.Exit) then bad(name .. " lies on the way down") end
                for _, other in ipairs(ShelfOrder) do
                    if other < name and boxes[other] and overlap(box, boxes[other]) then
                        bad(name .. " and " .. other .. " share a spot")
                    end
                end
            end
        end
        for name in pairs(ShelfObjects) do
            if not seen[name] then bad(name .. " has a line but is not in the order") end
        end
        problems = table.concat(out, "; ")
    )lua", "shelf list check", &error)) << error;
    EXPECT_EQ(GlobalString(L, "problems"), "");
    lua_getglobal(L, "listed");
    const int listed = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    EXPECT_GE(listed, 15) << "fifteen things to find";
    EXPECT_LE(listed, columns * rows) << "the list's grid holds " << columns * rows << " lines";
    StringTable main("data/strings/StringTable.txt");
    for (const std::string& key : GlobalStrings(L, "listKeys")) {
        const wchar_t* text = main.GetString(Wide(key).c_str());
        EXPECT_TRUE(text && *text) << key;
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

// The intro's video is a moving picture: a frame is not one flat colour, and the picture changes from frame to
// frame.
TEST_F(DemoDataTest, TheIntroVideoIsAMovingPicture) {
    const std::string clip = PackText("data/video/intro.ogv");
    ASSERT_FALSE(clip.empty());
    VideoDecoder decoder(std::vector<std::uint8_t>(clip.begin(), clip.end()));
    ASSERT_TRUE(decoder.ReadHeaders());
    const int width = decoder.GetPictureWidth(), height = decoder.GetPictureHeight();
    ASSERT_GT(width * height, 0);
    const HTEXTURE tex = engine->Texture_Create(width, height);
    const auto frameAt = [&](float clock) {
        EXPECT_TRUE(decoder.Decode(clock, tex));
        const std::uint32_t* pixels = engine->Texture_Lock(tex, true);
        std::vector<std::uint32_t> frame(pixels, pixels + static_cast<std::size_t>(engine->Texture_GetWidth(tex)) *
                                                              engine->Texture_GetHeight(tex));
        engine->Texture_Unlock(tex);
        return frame;
    };
    const std::vector<std::uint32_t> first = frameAt(0.05f), later = frameAt(0.55f);
    engine->Texture_Free(tex);
    const auto distinct = [](std::vector<std::uint32_t> frame) {
        std::sort(frame.begin(), frame.end());
        return std::unique(frame.begin(), frame.end()) - frame.begin();
    };
    EXPECT_GT(distinct(first), 50) << "the first frame is a picture, not a flat colour";
    ASSERT_EQ(first.size(), later.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < first.size(); ++i) changed += first[i] != later[i];
    EXPECT_GT(changed, first.size() / 20) << "half a second later the picture has moved";
}
