#include "GameTestSupport.h"

#include "core/Startup.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/StopSignals.h"
#include "platform/os/TextFile.h"
#include "support/CompiledChunk.h"
#include "support/FileSizeLimit.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

class StartupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine->SetMaxFrames(5);
    }
    StartupOptions Options() {
        StartupOptions options;
        options.configPath = ProgramFolder() + "config.lua";
        return options;
    }
    // Runs the game from the test config, which must end with status 0; true when it got as far as starting.
    bool RunAndTellIfStarted() {
        bool started = false;
        StartupOptions options = Options();
        options.onStarted = [&](Game&) { started = true; };
        EXPECT_EQ(RunGame("", options), 0);
        return started;
    }
};

const char* const FIRST_SETTINGS = "settings =\n"
                                   "{\n"
                                   "\tSoundVolume = 80,\n"
                                   "\tFXVolume = 70,\n"
                                   "\tWindow = 1,\n"
                                   "\tCursor = 1,\n"
                                   "\tCurrentPlayer = 'Ann',\n"
                                   "\tPlayers = \n"
                                   "\t{\n"
                                   "\t\t--Player0\n"
                                   "\t\t{\n"
                                   "\t\t\tname = 'Ann',\n"
                                   "\t\t\tfileName = 'player1.sav',\n"
                                   "\t\t\tstep = 0,\n"
                                   "\t\t\tenableTutorial = 0,\n"
                                   "\t\t\tenableMap = 0,\n"
                                   "\t\t\tage = 0,\n"
                                   "\t\t\tgameType = 1\n"
                                   "\t\t},\n"
                                   "\t\t--Player1\n"
                                   "\t\t{\n"
                                   "\t\t\tname = '',\n"
                                   "\t\t\tfileName = 'player2.sav',\n"
                                   "\t\t\tstep = -1,\n"
                                   "\t\t\tenableTutorial = 0,\n"
                                   "\t\t\tenableMap = 0,\n"
                                   "\t\t\tage = 0,\n"
                                   "\t\t\tgameType = 0\n"
                                   "\t\t}\n"
                                   "\t}\n"
                                   "}\n";

const char* const FIRST_SAVE = "guiAge = 0\n\n"
                               "enableTutorial = 0\n\n"
                               "enableMap = 0\n\n"
                               "gameType = 0\n\n"
                               "age = 0\n\n"
                               "gameComplete = 0\n\n"
                               "currentScene = 'Comics/Comics1.scene'\n\n"
                               "Items =\n{\n}\n\n"
                               "unlockPages = {}\n\n"
                               "itemsMap = \n{\n\t['unknow'] = 'unknow'\n}\n\n";

// `text` with `line` put in right after the first line that is `after`.
// `text` with its first `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::string WithLine(std::string text, const std::string& after, const std::string& line) {
    text.insert(text.find(after) + after.size(), line);
    return text;
}

} // namespace

TEST_F(StartupTest, FirstStartCreatesTheSaveFolderAndWritesSettingsAndTheSaveFileAtExit) {
    bool settingsNewSeen = false;
    StartupOptions options = Options();
    options.onStarted = [&](Game& game) {
        settingsNewSeen = true;
        EXPECT_EQ(engine->System_GetStateInt(HGE_MUSVOLUME), 80);
        EXPECT_EQ(engine->System_GetStateInt(HGE_FXVOLUME), 70);
        EXPECT_TRUE(engine->System_GetStateBool(HGE_WINDOWED));
        EXPECT_TRUE(engine->System_GetStateBool(HGE_HIDEMOUSE));
        EXPECT_STREQ(engine->System_GetStateString(HGE_TITLE), "TestGame");
        EXPECT_EQ(game.GetSaveFolder(), SaveFolder());
        EXPECT_FALSE(game.IsKeyListening());
    };
    EXPECT_EQ(RunGame("", options), 0);
    EXPECT_TRUE(settingsNewSeen);
    EXPECT_EQ(engine->FrameCount(), 5);
    EXPECT_EQ(ReadFile(SaveFolder() + "settings.dat"), FIRST_SETTINGS);
    EXPECT_EQ(ReadFile(SaveFolder() + "player1.sav"), FIRST_SAVE);
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(g_settings, nullptr);
}

TEST_F(StartupTest, ASecondStartReadsSettingsDatAndTheSaveFile) {
    ASSERT_EQ(RunGame("", Options()), 0);
    // Change what the files hold: the next start must take its values from them, not from config.lua.
    std::string settings = ReadFile(SaveFolder() + "settings.dat");
    settings.replace(settings.find("SoundVolume = 80"), 16, "SoundVolume = 33");
    settings.replace(settings.find("Window = 1"), 10, "Window = 0");
    std::ofstream(SaveFolder() + "settings.dat") << settings;
    std::ofstream(SaveFolder() + "player1.sav", std::ios::app) << "currentScene = 'Test/Room.scene'\n";
    // What a kill during the last run's writes left behind goes at the next start.
    std::ofstream(SaveFolder() + "player1.sav.k3Jq9Z") << "half a save";
    std::ofstream(SaveFolder() + "settings.dat.00aaZZ") << "half the settings";

    StartupOptions options = Options();
    bool started = false;
    options.onStarted = [&](Game& game) {
        started = true;
        EXPECT_EQ(engine->System_GetStateInt(HGE_MUSVOLUME), 33);
        EXPECT_FALSE(engine->System_GetStateBool(HGE_WINDOWED));
        EXPECT_EQ(game.GetWorld()->GetSceneName(), "Test/Room.scene");
        // The save file's game type went into the player's record.
        EXPECT_EQ(g_settings->FindPlayer(L"Ann")->gameType, 0);
    };
    ASSERT_EQ(RunGame("", options), 0);
    EXPECT_TRUE(started);
    EXPECT_NE(ReadFile(SaveFolder() + "settings.dat").find("SoundVolume = 33,"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "player1.sav.k3Jq9Z"));
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() + "settings.dat.00aaZZ"));
}

// A stop signal that comes during the start-up (before config.lua is read, or right before the main loop) is kept:
// the loop ends after its first frame, and the shut-down writes the save file, then settings.dat.
TEST_F(StartupTest, AStopSignalBeforeTheMainLoopEndsInTheNormalShutDown) {
    os::InstallStopSignalHandlers(); // as the program's main does, before anything is read
    engine->SetMaxFrames(100);
    for (const bool beforeStart : {true, false}) {
        SCOPED_TRACE(beforeStart ? "before the start" : "right before the loop");
        std::filesystem::remove_all(SaveFolder());
        const int framesBefore = engine->FrameCount();
        StartupOptions options = Options();
        options.onStarted = [&](Game&) {
            if (!beforeStart) std::raise(SIGTERM);
        };
        if (beforeStart) std::raise(SIGTERM);
        EXPECT_EQ(RunGame("", options), 0);
        EXPECT_EQ(engine->FrameCount() - framesBefore, 1);
        const std::string save = SaveFolder() + "player1.sav", settings = SaveFolder() + "settings.dat";
        ASSERT_TRUE(std::filesystem::exists(save));
        ASSERT_TRUE(std::filesystem::exists(settings));
        EXPECT_LE(std::filesystem::last_write_time(save), std::filesystem::last_write_time(settings));
        EXPECT_EQ(ReadFile(save), FIRST_SAVE);
    }
}

TEST_F(StartupTest, ASecondInstanceEndsBeforeAnyWindow) {
    os::InstanceLock first("TestGame");
    ASSERT_EQ(first.TryAcquire(), os::InstanceLock::Result::Acquired);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RunAndTellIfStarted()); // no failure: status 0, with a note
    EXPECT_NE(testing::internal::GetCapturedStderr().find("'TestGame' is already running"), std::string::npos);
    EXPECT_EQ(engine->FrameCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(SaveFolder()));
}

TEST_F(StartupTest, ListenKeyMustBeTheWholeCommandLine) {
    struct Case {
        const char* line;
        bool listening;
    };
    for (const Case& c : {Case{"listenkey", true}, Case{"listenkey ", false}, Case{"-listenkey", false},
                          Case{"LISTENKEY", false}, Case{"listenkey x", false}, Case{"", false}}) {
        bool seen = false;
        StartupOptions options = Options();
        options.onStarted = [&](Game& game) { seen = game.IsKeyListening(); };
        RunGame(c.line, options);
        EXPECT_EQ(seen, c.listening) << '"' << c.line << '"';
    }
    char program[] = "adventure", word[] = "listenkey", blank[] = "";
    char* one[] = {program, word};
    char* two[] = {program, word, blank};
    EXPECT_EQ(JoinArguments(2, one), "listenkey");
    EXPECT_EQ(JoinArguments(3, two), "listenkey ");
}

// Every failure to start says why on standard error and ends with its own status before the main loop.
TEST_F(StartupTest, FailuresToStartEndWithAStatusAndAReason) {
    const std::string folder = ProgramFolder();
    const struct {
        const char* what;
        std::function<void(StartupOptions&)> arrange;
        int status;
        std::string reason;
    } cases[] = { // in this order: each case's damage to the program folder stays for the next
        {"no config", [&](StartupOptions& o) { o.configPath = folder + "absent.lua"; }, STATUS_BAD_CONFIG,
         "Can't read the configuration"},
        {"endless config",
         [&](StartupOptions& o) {
             std::ofstream(folder + "loop.lua") << "config = { Title = 'TestGame' }\nwhile true do end\n";
             o.configPath = folder + "loop.lua";
         },
         STATUS_BAD_CONFIG, "ran too long"},
        {"bad title",
         [&](StartupOptions& o) {
             std::ofstream(folder + "bad.lua") << "config = { Title = 'a/b' }\n";
             o.configPath = folder + "bad.lua";
         },
         STATUS_NO_SAVE_FOLDER, "Can't make the save folder for the title 'a/b'"},
        {"no engine", [&](StartupOptions&) { engine->SetInitiateFails(true); }, STATUS_NO_ENGINE,
         "Can't start the engine (window or graphics)\n"},
        {"no start scene",
         [&](StartupOptions&) { std::filesystem::remove(folder + "data/scenes/Menu/MainMenuBack.scene"); },
         STATUS_NO_START_SCENE, "neither data.pak nor the program folder holds the start scene"},
        {"no font", [&](StartupOptions&) { std::filesystem::remove(folder + "data/fonts/EyeSpyFont.font"); },
         STATUS_NO_GAME, Game::FATAL_MESSAGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartupOptions options = Options();
        c.arrange(options);
        bool started = false;
        options.onStarted = [&](Game&) { started = true; };
        const int framesBefore = engine->FrameCount();
        testing::internal::CaptureStderr();
        const int status = RunGame("", options);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
        EXPECT_FALSE(started);
        EXPECT_EQ(engine->FrameCount(), framesBefore);
        engine->SetInitiateFails(false);
    }
}

// Without its start scene the game says where it looked: in data.pak and on disk, both by their full paths.
// A game that cannot be made writes the fixed fatal line, a line of its own, and then a line that says which font
// is at fault, in the log file as on standard error.
TEST_F(StartupTest, AGameThatCannotBeMadeLogsTheFatalLineThenWhatFailed) {
    const std::string script = ProgramFolder() + "data/fonts/fonts.fnt";
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string failure;
    } cases[] = {
        {"a font file missing", [&] { std::filesystem::remove(ProgramFolder() + "data/fonts/EyeSpyFont.font"); },
         "the font \"EyeSpyFont\" of " + script +
             " names a font file that does not load (the \"Font '...'\" line above names it)"},
        {"a font not declared",
         [&] { std::ofstream(script) << "Font System { filename = \"data/fonts/System.font\" }\n"; },
         "the font \"Dialogs\" is not declared in " + script +
             " (is the file there, and does it name the three fonts System, Dialogs and EyeSpyFont?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunGame("", Options()), STATUS_NO_GAME);
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string lines = std::string(Game::FATAL_MESSAGE) + "\nCan't make the game: " + c.failure + "\n";
        EXPECT_NE(errors.find(lines), std::string::npos) << errors;
        const std::string log = ReadFile(SaveFolder() + "game.log");
        ASSERT_GE(log.size(), lines.size()) << log;
        EXPECT_EQ(log.substr(log.size() - lines.size()), lines) << "the log ends with these two lines";
    }
}

// A pack that is there but cannot be opened for its password says so, and the last line repeats that cause rather
// than claim that the pack lacks the start scene.
TEST_F(StartupTest, APackWithAnotherPasswordIsNamedAsTheCauseOfAMissingStartScene) {
    const std::string scene = "data/scenes/Menu/MainMenuBack.scene";
    std::filesystem::create_directories(ProgramFolder() + "packed/data/scenes/Menu");
    std::filesystem::rename(ProgramFolder() + scene, ProgramFolder() + "packed/" + scene);
    const std::string command = std::string(TOOLS_BINARY_DIR) + "/pack/packtool --quiet --password other '" +
                                ProgramFolder() + "packed' '" + ProgramFolder() + "data.pak'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ScopedEnv noPassword("PACK_PASSWORD", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame("", Options()), STATUS_NO_START_SCENE);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Can't attach resource pack " + ProgramFolder() + "data.pak: "), std::string::npos);
    EXPECT_NE(errors.find("The pack's password is wrong or missing"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("neither data.pak nor the program folder holds"), std::string::npos) << errors;
    // The cause comes again in the last line, below the lines of everything that went missing with the pack.
    const std::string last = "Looked for the start scene " + scene + " in the program folder as the file " +
                             ProgramFolder() + scene + "\n" + "Can't start: " + ProgramFolder() +
                             "data.pak could not be opened: its password is wrong or missing (give the one it was "
                             "packed with in PACK_PASSWORD or config.lua's PackPassword); and the program folder "
                             "does not hold the start scene " + scene + "\n";
    ASSERT_GE(errors.size(), last.size()) << errors;
    EXPECT_EQ(errors.substr(errors.size() - last.size()), last) << errors;
}

// A pack that is no archive at all: the last line gives the archive library's reason.
TEST_F(StartupTest, APackThatIsNoArchiveIsNamedWithItsReasonInTheLastLine) {
    const std::string scene = "data/scenes/Menu/MainMenuBack.scene";
    std::filesystem::remove(ProgramFolder() + scene);
    std::ofstream(ProgramFolder() + "data.pak") << "not an archive";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame("", Options()), STATUS_NO_START_SCENE);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(errors.empty());
    const std::size_t lastStart = errors.rfind('\n', errors.size() - 2);
    const std::string last = errors.substr(lastStart == std::string::npos ? 0 : lastStart + 1);
    const std::string head = "Can't start: " + ProgramFolder() + "data.pak could not be opened: ";
    const std::string tail = "; and the program folder does not hold the start scene " + scene + "\n";
    ASSERT_EQ(last.rfind(head, 0), 0u) << errors;
    ASSERT_GT(last.size(), head.size() + tail.size()) << "a reason between them: " << last;
    EXPECT_EQ(last.substr(last.size() - tail.size()), tail) << last;
    EXPECT_EQ(last.find("password"), std::string::npos) << last;
}

TEST_F(StartupTest, AMissingStartSceneIsReportedWithThePathsLookedAt) {
    std::filesystem::remove(ProgramFolder() + "data/scenes/Menu/MainMenuBack.scene");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame("", Options()), STATUS_NO_START_SCENE);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string reason = "Can't start: neither data.pak nor the program folder holds the start scene "
                               "data/scenes/Menu/MainMenuBack.scene\n";
    const std::string where = "Looked for data/scenes/Menu/MainMenuBack.scene in " + ProgramFolder() +
                              "data.pak and for the file " + ProgramFolder() +
                              "data/scenes/Menu/MainMenuBack.scene\n";
    EXPECT_NE(errors.find(reason + where), std::string::npos) << errors;
}

TEST_F(StartupTest, TheSaveFolderIsBuiltBelowTheDataFolder) {
    std::string folder;
    bool folderNew = false;
    ASSERT_TRUE(BuildSaveFolder("My Game", folder, folderNew));
    EXPECT_EQ(folder, m_data.Str() + "/Brindlewick/My Game/");
    EXPECT_TRUE(folderNew);
    ASSERT_TRUE(BuildSaveFolder("My Game", folder, folderNew));
    EXPECT_FALSE(folderNew);
    for (const char* title : {"", "..", "a/b"}) EXPECT_FALSE(BuildSaveFolder(title, folder, folderNew)) << title;
}

TEST_F(StartupTest, ThePackPasswordComesFromTheConfigurationOrTheEnvironment) {
    // A pack of the game's data under another password than the game's own.
    const std::string pack = ProgramFolder() + "data.pak";
    const std::string command = std::string(TOOLS_BINARY_DIR) + "/pack/packtool --quiet --password other '" +
                                ProgramFolder() + "data' '" + pack + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto attached = [this](const std::string& configPath) {
        bool result = false;
        StartupOptions options = Options();
        options.configPath = configPath;
        options.onStarted = [&](Game& game) { result = game.IsPackAttached(); };
        RunGame("", options);
        return result;
    };
    ScopedEnv noPassword("PACK_PASSWORD", nullptr);
    EXPECT_FALSE(attached(ProgramFolder() + "config.lua"));

    std::string config = ReadFile(ProgramFolder() + "config.lua");
    config.insert(config.find("\tTitle"), "\tPackPassword = \"other\",\n");
    std::ofstream(ProgramFolder() + "other.lua") << config;
    EXPECT_TRUE(attached(ProgramFolder() + "other.lua"));

    ScopedEnv password("PACK_PASSWORD", "other");
    EXPECT_TRUE(attached(ProgramFolder() + "config.lua"));
    for (const std::string& line : engine->LogLines()) EXPECT_EQ(line.find("other"), std::string::npos) << line;
}

// The GUI's resource script is read once: each of its faults is logged once, in the order of the file.
TEST_F(StartupTest, EachFaultOfTheGuisResourceScriptIsLoggedOnceInFileOrder) {
    const std::string path = ProgramFolder() + "data/gui/resources.res";
    const std::string original = ReadFile(path);
    const auto lines = static_cast<int>(std::count(original.begin(), original.end(), '\n'));
    std::ofstream(path, std::ios::app) << "Sprite faulty { texture = cursors bogus = 1 }\n"
                                          "Nonsense\n"
                                          "Sprite faulty { }\n";
    ASSERT_TRUE(RunAndTellIfStarted());
    std::vector<std::string> faults;
    for (const std::string& line : engine->LogLines())
        if (line.rfind("data/gui/resources.res, line ", 0) == 0) faults.push_back(line);
    const std::string at = "data/gui/resources.res, line ";
    EXPECT_EQ(faults, (std::vector<std::string>{
                          at + std::to_string(lines + 1) + ": Unsupported resource parameter 'bogus'.",
                          at + std::to_string(lines + 2) + ": Unrecognized resource specificator 'Nonsense'.",
                          at + std::to_string(lines + 3) +
                              ": Resource 'faulty' of the same type already has been defined.",
                      }));
}

// The start scene is read once, before the window is made: the workers decode the first frame's pictures while
// the window and its GL context are made, and the scene's change at the start uses that read.
TEST_F(StartupTest, TheStartScenesPicturesAreNamedBeforeTheWindowFromOneReadOfItsScripts) {
    ASSERT_TRUE(RunAndTellIfStarted());
    std::vector<std::string> beforeWindow;
    for (const RecordingEngine::NamedPicture& named : engine->NamedPictures())
        if (!named.initiated && named.use == PictureUse::BeforeFirstFrame) beforeWindow.push_back(named.name);
    std::sort(beforeWindow.begin(), beforeWindow.end());
    // The pictures of the start scene's resource script, data/scenes/Test/room.res.
    EXPECT_EQ(beforeWindow, (std::vector<std::string>{"data/pictures/back.png", "data/pictures/box.png"}));
    EXPECT_EQ(engine->ResourceLoads("data/scenes/Test/room.res"), 1);
    EXPECT_TRUE(std::none_of(engine->LogLines().begin(), engine->LogLines().end(), [](const std::string& line) {
        return line.find("has no complete LayerHolder table") != std::string::npos;
    }));
}

// A settings.dat that does not read whole would be written over with the configuration's settings or with what
// was read (a player entry that does not read becomes a free slot): it is kept first, byte for byte, and the
// log says why and where. One that reads whole needs no copy.
TEST_F(StartupTest, ASettingsFileNotReadWholeIsKeptBeforeItIsWrittenOver) {
    std::string noGameType = FIRST_SETTINGS;
    noGameType.erase(noGameType.find("\t\t\tgameType = 1\n"), 16);
    noGameType.replace(noGameType.find("\t\t\tage = 0,\n"), 12, "\t\t\tage = 0\n");
    std::string noCursor = FIRST_SETTINGS;
    noCursor.erase(noCursor.find("\tCursor = 1,\n"), 13);
    const std::string settingsPath = SaveFolder() + "settings.dat";
    const std::string keptPath = settingsPath + ".not-read-whole";
    const struct {
        const char* what;
        std::string text;
        std::string reason; // what the line before the copy's says after the path
    } cases[] = {
        {"cut in its middle", std::string(FIRST_SETTINGS).substr(0, 200), ": " + settingsPath + ":"},
        {"precompiled", CompiledChunk(FIRST_SETTINGS), ": binary chunks are not accepted: @" + settingsPath},
        {"without a key", noCursor,
         ": the table \"settings\" is missing, lacks a key or holds one of the wrong type"},
        // A player entry that does not read becomes a free slot: its name, file name, step... are lost.
        {"with a player entry that does not read", noGameType, ": settings.Players[1]."},
        {"with a key the game does not read", WithLine(FIRST_SETTINGS, "\tCursor = 1,\n", "\tLanguage = 'en',\n"),
         ": settings.Language holds the text \"en\", not written back"},
        {"with a player entry holding a key the game does not read",
         WithLine(FIRST_SETTINGS, "\t\t\tstep = 0,\n", "\t\t\tgameComplete = 1,\n"),
         ": settings.Players[1].gameComplete holds the number 1, not written back"},
        {"with a named player beside the list",
         WithLine(FIRST_SETTINGS, "\t\t--Player0\n", "\t\tguest = { name = 'Guest' },\n"),
         ": settings.Players.guest holds a table, not written back"},
        {"with a volume that is no integer", Replaced(FIRST_SETTINGS, "SoundVolume = 80", "SoundVolume = 2.5"),
         ": settings.SoundVolume holds the number 2.5, written back as the number 2"},
        {"with a volume the engine does not take", Replaced(FIRST_SETTINGS, "FXVolume = 70", "FXVolume = 150"),
         ": settings.FXVolume holds the number 150, written back as the number 100"},
        {"with a window mode neither 0 nor 1", Replaced(FIRST_SETTINGS, "Window = 1", "Window = 5"),
         ": settings.Window holds the number 5, written back as the number 0"},
        {"with a number for the current player's name", Replaced(FIRST_SETTINGS, "CurrentPlayer = 'Ann'",
                                                                  "CurrentPlayer = 5"),
         ": settings.CurrentPlayer holds the number 5, written back as the text \"5\""},
        {"with a global that settings.dat does not hold", std::string(FIRST_SETTINGS) + "musicTrack = 'harbour'\n",
         ": musicTrack holds the text \"harbour\", not written back"},
        {"read whole", FIRST_SETTINGS, ""},
        // A name is the bytes the file holds, a zero byte included.
        {"read whole, with a zero byte in a name",
         Replaced(Replaced(FIRST_SETTINGS, "CurrentPlayer = 'Ann'", "CurrentPlayer = 'Ann\\0x'"), "name = 'Ann'",
                  "name = 'Ann\\0x'"),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(SaveFolder());
        std::filesystem::create_directories(SaveFolder());
        std::ofstream(settingsPath, std::ios::binary) << c.text;
        engine->ClearLog();
        ASSERT_EQ(RunGame("", Options()), 0);
        if (c.reason.empty()) {
            EXPECT_FALSE(std::filesystem::exists(keptPath));
            // Written back as it was read (the file's own form has the name's zero byte as an escape).
            std::string same = c.text;
            if (const auto zero = same.find("\\0x"); zero != std::string::npos) same.replace(zero, 3, "\\000x");
            if (const auto zero = same.find("\\0x"); zero != std::string::npos) same.replace(zero, 3, "\\000x");
            EXPECT_EQ(ReadFile(settingsPath), same);
            continue;
        }
        EXPECT_EQ(ReadFile(keptPath), c.text);
        const std::string kept =
            "Settings file " + settingsPath + " was not read whole; the file as it was is kept in " + keptPath;
        const std::string reason = "Settings file " + settingsPath + " does not read" + c.reason;
        bool reasonThenKept = false;
        const auto& lines = engine->LogLines();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            reasonThenKept = reasonThenKept || (lines[i].rfind(reason, 0) == 0 && lines[i + 1] == kept);
        EXPECT_TRUE(reasonThenKept) << reason;
        // The settings written at the end read whole: a second start keeps nothing more.
        engine->ClearLog();
        ASSERT_EQ(RunGame("", Options()), 0);
        EXPECT_EQ(ReadFile(keptPath), c.text);
        for (const std::string& line : engine->LogLines()) EXPECT_EQ(line.find("not read whole"), std::string::npos);
    }
}

// With all of settings.dat's copy names taken by other bytes, the settings file that does not read is given up
// with a line that names it: the options and players of this run are saved, and the copies stay as they are.
TEST_F(StartupTest, ASettingsFileThatCannotBeKeptForWantOfNamesIsGivenUpAndTheSettingsAreSaved) {
    const std::string settingsPath = SaveFolder() + "settings.dat";
    const std::string keptPath = settingsPath + NOT_READ_WHOLE_SUFFIX;
    const std::string cut = std::string(FIRST_SETTINGS).substr(0, 200);
    std::filesystem::create_directories(SaveFolder());
    std::ofstream(settingsPath, std::ios::binary) << cut;
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        std::ofstream(keptPath + (n == 1 ? "" : "." + std::to_string(n))) << "another " << n;
    StartupOptions options = Options();
    options.onStarted = [&](Game&) { engine->System_SetStateInt(HGE_MUSVOLUME, 41); };
    ASSERT_EQ(RunGame("", options), 0);
    EXPECT_TRUE(Logged("Settings file " + settingsPath + " was not read whole and cannot be kept: the 20 copies " +
                       "beside it (" + keptPath + " and on) hold other files and stay as they are; this file is " +
                       "given up and written over"));
    std::string error;
    const std::unique_ptr<Settings> saved = Settings::Load(settingsPath, &error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->GetSoundVolume(), 41);
    for (int n = 1; n <= MAX_KEPT_COPIES; ++n)
        EXPECT_EQ(ReadFile(keptPath + (n == 1 ? "" : "." + std::to_string(n))), "another " + std::to_string(n));
}

// When settings.dat does not read and its copy cannot be written (here: no file may grow past a few bytes, as on a
// full disk), it is held: no save of the settings writes over it, and each says so. Once there is room, the next
// save keeps the copy and then writes the settings of this run.
TEST_F(StartupTest, ASettingsFileWhoseCopyCannotBeWrittenIsHeldUntilACopyIsKept) {
    const std::string settingsPath = SaveFolder() + "settings.dat";
    const std::string cut = std::string(FIRST_SETTINGS).substr(0, 200);
    std::filesystem::create_directories(SaveFolder());
    std::ofstream(settingsPath, std::ios::binary) << cut;
    FileSizeLimit full(16);
    StartupOptions options = Options();
    options.onStarted = [&](Game&) {
        EXPECT_TRUE(Logged("Settings file " + settingsPath + " was not read whole and no copy of it could be kept; " +
                           "it is not written over until a copy is kept"));
        EXPECT_FALSE(g_settings->Save());
        EXPECT_TRUE(Logged("Settings file " + settingsPath +
                           " is not written: it was not read whole and still no copy of it can be kept"));
        EXPECT_EQ(ReadFile(settingsPath), cut);
        full.Lift();
        engine->System_SetStateInt(HGE_MUSVOLUME, 41);
    };
    ASSERT_EQ(RunGame("", options), 0);
    EXPECT_EQ(ReadFile(settingsPath + NOT_READ_WHOLE_SUFFIX), cut);
    std::string error;
    const std::unique_ptr<Settings> saved = Settings::Load(settingsPath, &error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->GetSoundVolume(), 41);
}

// A kill during a save's write leaves its temporary file; when settings.dat does not read, the save files it names
// are still known by their names in its text, and their temporaries go too. Nothing else is touched: not a name
// of another pattern, not a file that no settings name, not a folder.
TEST_F(StartupTest, TheTemporariesOfTheSavesThatAnUnreadSettingsFileNamesAreRemoved) {
    std::string settings = FIRST_SETTINGS;
    settings.replace(settings.find("player1.sav"), 11, "kim.sav");
    settings = settings.substr(0, 200);
    ASSERT_NE(settings.find("fileName = 'kim.sav',"), std::string::npos);
    std::filesystem::create_directories(SaveFolder());
    std::ofstream(SaveFolder() + "settings.dat", std::ios::binary) << settings;
    std::ofstream(SaveFolder() + "kim.sav") << "guiAge = 1\n";
    const std::vector<std::string> removed = {"kim.sav.Ab12Cd", "settings.dat.Zz09aB"};
    const std::vector<std::string> kept = {"kim.sav.Ab12C", "kim.sav.Ab12Cd7", "kim.sav.Ab-2Cd", "kim.savAb12Cd",
                                           "notes.txt.Ab12Cd", "kim.sav.not-read-whole.Ab12Cd"};
    for (const std::string& name : removed) std::ofstream(SaveFolder() + name) << "half a file";
    for (const std::string& name : kept) std::ofstream(SaveFolder() + name) << "someone's file";
    std::filesystem::create_directories(SaveFolder() + "kim.sav.Qq11Ww");
    ASSERT_EQ(RunGame("", Options()), 0);
    for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(SaveFolder() + name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(ReadFile(SaveFolder() + name), "someone's file") << name;
    EXPECT_TRUE(std::filesystem::is_directory(SaveFolder() + "kim.sav.Qq11Ww"));
}

// The save file names a settings.dat's text gives, found without running it (for one that does not run).
TEST(SettingsFileNames, AreFoundInTheTextOfAFileThatDoesNotRun) {
    const struct {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"\t\t\tfileName = 'kim.sav',\n\t\t\tfileName=\"b.sav\"\n", {"kim.sav", "b.sav"}},
        {"fileName = 'kim.sav', fileName = 'kim.sav'", {"kim.sav"}},
        {"fileName = 'cut.sa", {}},
        {"fileName = '../up.sav' fileName = 'a/b.sav' fileName = '' fileName = '..'", {}},
        {"fileName = 'esc\\'aped.sav' fileName = 'line\nend.sav'", {}},
        {"oldfileName = 'x.sav' fileName_2 = 'y.sav' fileName 'z.sav'", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Settings::SaveFileNamesInText(c.text), c.names) << c.text;
}
