// The demo game's GUI description, diary, guide, navigation map, configuration and particle files, read from the
// built game folder with the game's own readers (DemoDataFixture.h).

#include "DemoDataFixture.h"
#include "ScreenFinder.h"
#include "support/ScreenPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <map>

TEST_F(DemoDataTest, GuiDescriptionDefinesEveryTableTheGameReads) {
    // Read as the game reads it: a data file, without libraries, with the host functions, within the run's bounds.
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

// The guide's page of each place with close-ups tells how to solve every one of them: the page names each puzzle,
// and the place has as many close-ups with a puzzle as the page names, so a puzzle added to a place without its
// words in the guide is caught.
TEST_F(DemoDataTest, TheGuidesPageOfEachPlaceNamesEveryPuzzleThere) {
    struct Place {
        const char* scene;
        const char* page;
        std::vector<std::string> puzzles; // as the page names them, in lower case
    };
    const Place places[] = {
        {"data/scenes/Harbour/Harbour.scene", "Guide.Page6", {"tide clock", "signal flags", "lens", "crane"}},
        {"data/scenes/Cottage/Cottage.scene", "Guide.Page7",
         {"enlarger", "sea chart", "sea chest", "pipes", "writing box"}},
        {"data/scenes/Boathouse/Boathouse.scene", "Guide.Page8",
         {"spyglass", "trolley rails", "round window", "window boxes", "model slipway", "figurehead", "signal lamp"}},
    };
    StringTable menus("data/strings/MenuStrings.txt");
    for (const Place& place : places) {
        SCOPED_TRACE(place.scene);
        LuaVM scene(true);
        scene.RunScript(place.scene, true);
        std::string error;
        ASSERT_TRUE(scene.RunString(R"lua(
            Puzzles = 0
            for _, layer in ipairs(LayerHolder.Layers) do
                if layer.MiniGamePath ~= "none" then Puzzles = Puzzles + 1 end
            end
        )lua", "close-ups", &error)) << error;
        lua_getglobal(scene.GetState(), "Puzzles");
        EXPECT_EQ(static_cast<std::size_t>(lua_tointeger(scene.GetState(), -1)), place.puzzles.size());
        lua_pop(scene.GetState(), 1);

        const wchar_t* text = menus.GetString(Wide(place.page).c_str());
        ASSERT_NE(text, nullptr);
        std::wstring page(text);
        std::transform(page.begin(), page.end(), page.begin(), [](wchar_t c) { return std::towlower(c); });
        for (const std::string& puzzle : place.puzzles)
            EXPECT_NE(page.find(Wide(puzzle)), std::wstring::npos) << puzzle;
    }
}

// The guide's picture of a place shows it as it is played: over the place's background, each thing the player
// uses there stands in its scene's place (a share of its box differs from the bare background; an empty
// background differs nowhere).
TEST_F(DemoDataTest, TheGuidesPicturesShowEachPlaceWithItsThings) {
    struct Place {
        const char* name;
        std::vector<const char*> things; // regions of the place's main layer
    };
    const Place places[] = {
        {"Workshop", {"Drawer", "Clock", "OilCan", "Cat", "MapOnWall", "Door"}},
        {"Shelf", {"Shell", "Feather", "Compass", "Coin", "Bottle", "Starfish", "Spectacles", "Pipe", "Anchor",
                   "Seahorse", "Horseshoe", "Hook", "Lantern", "Wheel", "Spyglass", "Exit"}},
        {"Harbour", {"Tobias", "TideClock", "FlagChest", "Lens", "Crane", "Boat"}},
        {"Cottage", {"Enlarger", "Chart", "SeaChest", "Pipes", "WritingBox", "KeyBow", "ToMap"}},
        {"Boathouse", {"Spyglass", "Rails", "Window", "WindowBoxes", "SignalLamp", "Slipway", "Figurehead", "KeyShank",
                       "ToMap"}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const std::string folder = std::string("data/scenes/") + place.name + "/";
        const Picture guide = PackPicture(std::string("gui/Guide/") + place.name + ".png");
        const Picture back = PackPicture(std::string("scenes/") + place.name + "/Back.png");
        ASSERT_GT(guide.width, 0);
        ASSERT_GT(back.width, 0);
        // The guide's picture is the screen made smaller: `shrink` screen pixels a side to one of its own.
        const float shrink = static_cast<float>(back.width) / guide.width;
        EXPECT_FLOAT_EQ(static_cast<float>(back.height) / guide.height, shrink);
        // Whether a pixel of the guide's picture shows something other than the background under it (the mean of
        // the screen pixels it stands for, told apart by more than the background's own grain).
        const auto differs = [&](int gx, int gy) {
            const int x1 = static_cast<int>(gx * shrink), y1 = static_cast<int>(gy * shrink);
            const int x2 = std::min(std::max(x1 + 1, static_cast<int>(std::ceil((gx + 1) * shrink))), back.width);
            const int y2 = std::min(std::max(y1 + 1, static_cast<int>(std::ceil((gy + 1) * shrink))), back.height);
            int sum[3] = {0, 0, 0}, n = 0;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += (back.At(x, y) >> (16 - 8 * c)) & 0xFF;
            const std::uint32_t shown = guide.At(gx, gy);
            int far = 0;
            for (int c = 0; c < 3; ++c)
                far = std::max(far, std::abs(static_cast<int>((shown >> (16 - 8 * c)) & 0xFF) - sum[c] / n));
            return far > 16;
        };
        LuaVM scene(true);
        scene.RunScript((folder + place.name + ".scene").c_str(), true);
        for (const char* thing : place.things) {
            SCOPED_TRACE(thing);
            std::string error;
            ASSERT_TRUE(scene.RunString(std::string(R"lua(
                Box = nil
                for _, region in ipairs(LayerHolder.Layers[1].Regions) do
                    if region.Name == ")lua") + thing + R"lua(" then
                        local p = region.regionsPoint
                        local box = { p[1], p[2], p[1], p[2] }
                        for i = 1, #p - 1, 2 do
                            box[1], box[3] = math.min(box[1], p[i]), math.max(box[3], p[i])
                            box[2], box[4] = math.min(box[2], p[i + 1]), math.max(box[4], p[i + 1])
                        end
                        Box = string.format("%d %d %d %d", box[1], box[2], box[3], box[4])
                    end
                end
            )lua", "box", &error)) << error;
            std::istringstream box(GlobalString(scene.GetState(), "Box"));
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            ASSERT_TRUE(box >> x1 >> y1 >> x2 >> y2) << "the scene has the region";
            // The region's box on the guide's picture.
            const int left = std::max(static_cast<int>(x1 / shrink), 0);
            const int top = std::max(static_cast<int>(y1 / shrink), 0);
            const int right = std::min(static_cast<int>(x2 / shrink), guide.width);
            const int bottom = std::min(static_cast<int>(y2 / shrink), guide.height);
            int differ = 0, all = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x, ++all) differ += differs(x, y);
            ASSERT_GT(all, 0);
            EXPECT_GT(differ * 20, all) << differ << " of " << all << " pixels differ from the bare background";
        }
    }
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

namespace {
// A button's description in gui.lua: its lit picture and its area on the screen.
struct LitButton {
    std::string lit;
    Vector2 pos, size;
};

LitButton ReadLitButton(lua_State* L) {
    LitButton button;
    EXPECT_TRUE(GetLuaField(L, -1, "activeName", button.lit) && GetLuaField(L, -1, "pos", button.pos) &&
                GetLuaField(L, -1, "size", button.size));
    return button;
}

// The name plate a lit picture carries outside the button's own area (the picture is drawn centred on the button):
// the screen box of its opaque pale pixels, and the number of dark letter pixels there.
struct NamePlate {
    float left = 0, top = 0, right = -1, bottom = -1;
    int ink = 0;
};

NamePlate FindNamePlate(const LitButton& button) {
    constexpr int INK = 300, PLATE = 600; // brightness (sum of the channels) of a word's letters and of its plate
    NamePlate plate;
    const Picture picture = LoadPicture(std::string(DEMO_PACK_TREE "/") + button.lit + ".png");
    EXPECT_GT(picture.width, 0) << button.lit;
    const float left = button.pos.x - picture.width / 2.0f, top = button.pos.y - picture.height / 2.0f;
    const float areaLeft = (picture.width - button.size.x) / 2, areaTop = (picture.height - button.size.y) / 2;
    plate.left = plate.top = 1e9f;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.At(x, y);
            const bool inArea = x >= areaLeft && x < areaLeft + button.size.x && y >= areaTop &&
                                y < areaTop + button.size.y;
            if (inArea || (pixel >> 24) < 0xC0) continue;
            if (Brightness(pixel) > PLATE) {
                plate.left = std::min(plate.left, left + x), plate.right = std::max(plate.right, left + x);
                plate.top = std::min(plate.top, top + y), plate.bottom = std::max(plate.bottom, top + y);
            }
            if (Brightness(pixel) < INK) ++plate.ink;
        }
    return plate;
}

// A plate with a word on it, of a readable width, wholly on the screen.
void ExpectReadablePlateOnScreen(const NamePlate& plate) {
    EXPECT_GE(plate.right - plate.left, 40) << "a plate beside the button";
    EXPECT_GE(plate.ink, 30) << "a word on the plate";
    EXPECT_GE(plate.left, 0.0f);
    EXPECT_GE(plate.top, 0.0f);
    EXPECT_LE(plate.right, 1024.0f) << "the plate stays on the screen";
    EXPECT_LE(plate.bottom, 768.0f) << "the plate stays on the screen";
}
} // namespace

// The in-game panel's buttons on the right name themselves under the pointer: the lit pictures of the guide, the
// menu and the map buttons (drawn centred on the button, as the plain ones) carry a plate with a word outside the
// button's area, wholly on the screen; the diary's cover opens on a page that bears its name. So do the title
// screen's side buttons, whose plates no button drawn after them (later in the list) covers.
TEST_F(DemoDataTest, PanelButtonsNameThemselvesUnderThePointer) {
    const std::unique_ptr<LuaVM> bare = LuaVM::CreateDataReader();
    std::string error;
    ASSERT_TRUE(bare->RunString(PackText("data/gui/gui.lua"), "data/gui/gui.lua", &error)) << error;
    lua_State* B = bare->GetState();
    constexpr int INK = 300, PLATE = 600;
    lua_getglobal(B, "GamePlayMenu");
    for (const char* key : {"sg", "exit", "mapB"}) {
        SCOPED_TRACE(key);
        lua_getfield(B, -1, key);
        ExpectReadablePlateOnScreen(FindNamePlate(ReadLitButton(B)));
        lua_pop(B, 1);
    }
    lua_pop(B, 1);
    // The title's buttons in their list order (1 play, 3 none); the side buttons are 2 and 4 to 6.
    std::vector<LitButton> title;
    lua_getglobal(B, "MenuMain");
    lua_getfield(B, -1, "buttons");
    for (int i = 1; i <= 6; ++i) {
        lua_rawgeti(B, -1, i);
        title.push_back(ReadLitButton(B));
        lua_pop(B, 1);
    }
    lua_pop(B, 2);
    for (std::size_t side : {1u, 3u, 4u, 5u}) {
        SCOPED_TRACE(title[side].lit);
        const NamePlate plate = FindNamePlate(title[side]);
        ExpectReadablePlateOnScreen(plate);
        for (std::size_t later = side + 1; later < title.size(); ++later) {
            const LitButton& other = title[later];
            const bool apart = plate.right < other.pos.x - other.size.x / 2 ||
                               plate.left > other.pos.x + other.size.x / 2 ||
                               plate.bottom < other.pos.y - other.size.y / 2 ||
                               plate.top > other.pos.y + other.size.y / 2;
            EXPECT_TRUE(apart) << "drawn over by " << other.lit;
        }
    }
    // The diary's last frame (the open book): cream page and dark letters inside the book's edges (a fifth of
    // its size all round), right of the folded cover.
    const Picture diary = LoadPicture(DEMO_PACK_TREE "/data/gui/Gameplay/Diary.png");
    ASSERT_GT(diary.width, 0);
    const int frame = diary.width / 4, last = 3 * frame;
    int page = 0, letters = 0;
    for (int y = diary.height / 5; y < diary.height * 4 / 5; ++y)
        for (int x = last + frame / 3; x < last + frame * 4 / 5; ++x) {
            const std::uint32_t pixel = diary.At(x, y);
            if ((pixel >> 24) < 0xC0) continue;
            page += Brightness(pixel) > PLATE;
            letters += Brightness(pixel) < INK;
        }
    EXPECT_GE(page, 300) << "the open book shows its page";
    EXPECT_GE(letters, 30) << "the page names the book";
}

// The lighthouse key's parts (their pictures in the bag and in the item window that hands them over) read on the
// window's pale paper and in the bag's dark slots: the brass part has a dark outline at least two pixels wide all
// round, so that no brass pixel lies next to the faint rest of the key or the background.
TEST_F(DemoDataTest, KeyPartsHaveADarkOutline) {
    constexpr int BRASS = 300, RIM = 200; // brightness of the brass and of the outline's edge
    const auto faint = [](const Picture& p, int x, int y) { return !p.Contains(x, y) || (p.At(x, y) >> 24) < 0xC0; };
    for (const char* part : {"KeyBow", "KeyShank", "KeyBit"}) {
        SCOPED_TRACE(part);
        const Picture picture = LoadPicture(std::string(DEMO_PACK_TREE "/data/ItemInBag/") + part);
        ASSERT_GT(picture.width, 0);
        int brass = 0, bareBrass = 0, edge = 0, paleEdge = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (faint(picture, x, y)) continue;
                const int brightness = Brightness(picture.At(x, y));
                if (faint(picture, x - 1, y) || faint(picture, x + 1, y) || faint(picture, x, y - 1) ||
                    faint(picture, x, y + 1))
                    ++edge, paleEdge += brightness >= RIM;
                if (brightness <= BRASS) continue;
                ++brass;
                bool bare = false;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) bare = bare || faint(picture, x + dx, y + dy);
                bareBrass += bare;
            }
        EXPECT_GE(brass, 60) << "the part is brass";
        EXPECT_EQ(bareBrass, 0) << "brass pixels within two pixels of the outside";
        EXPECT_GT(edge, 0);
        EXPECT_LE(paleEdge, edge / 20) << "the part's edge is dark";
    }
}

// The finale's sign, which ends the story and leads to the title screen, says so in words on its face (in the ink
// of the game's plates), so that it is not taken for the title's play sign.
TEST_F(DemoDataTest, TheFinaleSignSaysWhereItLeads) {
    const std::string scene = PackText("data/scenes/Finale/Finale.scene");
    std::smatch found;
    const std::regex continuePicture(R"re(Name = "Continue"[^\n]*\n\s*object = object\("([^"]+)")re");
    ASSERT_TRUE(std::regex_search(scene, found, continuePicture));
    ResourceManager resources("data/scenes/Finale/Finale.res");
    const auto* sign = dynamic_cast<const RSprite*>(
        resources.FindDescriptor(ResKind::Sprite, ResourceNameOf(found[1]).c_str()));
    ASSERT_NE(sign, nullptr) << found[1];
    const Picture picture = LoadPicture(std::string(DEMO_PACK_TREE "/") + sign->sprite.texture);
    ASSERT_GT(picture.width, 0) << sign->sprite.texture;
    // Inside the sign's inner frame (16 px from its edges): the letters' dark brown.
    int letters = 0;
    for (int y = 20; y < picture.height - 30; ++y)
        for (int x = 20; x < picture.width - 30; ++x) letters += SameColour(picture.At(x, y), 0xFF5A3A1Bu);
    EXPECT_GE(letters, 300) << "words on the sign";
}

// Every line of the guide's pages stays on its page: drawn from where gui.lua puts the page's text, at its size in
// the menus' font ("System"), it ends short of the dark gutter between the book's two pages.
TEST_F(DemoDataTest, EveryLineOfTheGuidesPagesEndsShortOfTheBooksGutter) {
    constexpr float CLEAR_OF_GUTTER = 8.0f; // pixels of paper kept between a line's end and the gutter
    LuaVM gui(true);
    std::string error;
    ASSERT_TRUE(gui.RunString(PackText("data/gui/gui.lua"), "data/gui/gui.lua", &error)) << error;
    ASSERT_TRUE(gui.RunString(R"lua(
        BookPicture = StrategyGuide.back.pictureName
        BookX = StrategyGuide.back.pos[1]
        PageKeys, PageXs, PageSizes = {}, {}, {}
        for _, page in ipairs(StrategyGuide.pages) do
            for _, text in ipairs(page.texts) do
                if string.find(text.id, "^Guide%.Page") and text.align == 0 then
                    PageKeys[#PageKeys + 1] = text.id
                    PageXs[#PageXs + 1] = text.pos[1]
                    PageSizes[#PageSizes + 1] = text.sizeText
                end
            end
        end
    )lua", "the guide's page texts", &error)) << error;
    lua_State* L = gui.GetState();
    const std::vector<std::string> keys = GlobalStrings(L, "PageKeys");
    std::vector<float> xs, sizes;
    float bookX = 0.0f;
    ASSERT_TRUE(GetLuaField(L, 0, "PageXs", xs));
    ASSERT_TRUE(GetLuaField(L, 0, "PageSizes", sizes));
    ASSERT_TRUE(GetLuaField(L, 0, "BookX", bookX));
    ASSERT_EQ(keys.size(), 8u) << "a text on each of the guide's pages";
    ASSERT_EQ(xs.size(), keys.size());
    ASSERT_EQ(sizes.size(), keys.size());

    // The book is drawn centred on the menu's place: the gutter is the first dark column right of a page's text.
    const Picture book = PackPicture(GlobalString(L, "BookPicture").substr(std::string("data/").size()) + ".png");
    ASSERT_GT(book.width, 0);
    ResourceManager fonts("data/fonts/fonts.fnt");
    Font* font = fonts.GetFont("System");
    ASSERT_NE(font, nullptr);
    StringTable menus("data/strings/MenuStrings.txt");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        const int start = static_cast<int>(static_cast<float>(book.width) / 2.0f + xs[i] - bookX);
        int gutter = start;
        while (gutter < book.width && Brightness(book.At(gutter, book.height / 2)) > 100) ++gutter;
        ASSERT_LT(gutter, book.width) << "the page's text starts left of the gutter";
        const wchar_t* text = menus.GetString(Wide(keys[i]).c_str());
        ASSERT_NE(text, nullptr);
        const float scale = font->GetScale();
        font->SetScale(sizes[i] / 32.0f);
        std::wstringstream lines(text);
        for (std::wstring line; std::getline(lines, line);)
            EXPECT_LE(font->GetStringWidth(line.c_str()), static_cast<float>(gutter - start) - CLEAR_OF_GUTTER)
                << std::string(line.begin(), line.end());
        font->SetScale(scale);
    }
}
