#pragma once
// The fixture of the player-menu tests: a menu manager with every id filled, the menus under test at their ids and
// recording stand-ins elsewhere (the message box notes its texts, the name entry its starts, every stand-in how
// often its widgets were shown), and settings over a list of players in a test save folder.

#include "menu/Settings.h"
#include "tests/menu/DialogTestSupport.h"

#include <map>

#include <string>
#include <vector>

// Stands in for any menu: notes the message texts, the name entry's starts and the shows of its widgets.
class RecordingMenu : public menu::IMenu {
public:
    void SetText(const std::wstring& key) override { texts.push_back(key); }
    void BeginRename() override { starts.push_back("rename"); }
    void BeginCreate() override { starts.push_back("create"); }
    void ShowItems() override { ++shows; }
    void HideItems() override { ++hides; }
    std::vector<std::wstring> texts;
    std::vector<std::string> starts;
    int shows = 0;
    int hides = 0;
};

class PlayerMenuTest : public DialogMenuTest {
protected:
    void SetUp() override {
        DialogMenuTest::SetUp();
        const std::string path = dir.Write("players.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                                                     L"DeletePlayer = \"BAB ABA\"\r\n"
                                                                     L"Hello = \"AB AB\"\r\n"
                                                                     L"GameTypeClassic = \"AB\"\r\n"
                                                                     L"GameTypeExtreme = \"BA BA\"\r\n"));
        strings = std::make_unique<StringTable>(path.c_str());
        ASSERT_NE(strings->GetString(L"GameTypeExtreme"), nullptr);
    }
    static PlayerRecord Player(const std::wstring& name, const std::string& file, int step, int gameType = 1) {
        PlayerRecord record;
        record.name = name;
        record.fileName = file;
        record.step = step;
        record.gameType = gameType;
        return record;
    }
    // Fills the manager: the given menus at their ids, stand-ins at every other id; then initialises them all.
    void Fill(std::vector<std::unique_ptr<menu::IMenu>> real) {
        std::vector<std::unique_ptr<menu::IMenu>> slots(MENU_COUNT);
        for (auto& menu : real) {
            const int index = MenuIndex(menu->GetId());
            slots[static_cast<std::size_t>(index)] = std::move(menu);
        }
        for (int index = 0; index < MENU_COUNT; ++index) {
            auto& slot = slots[static_cast<std::size_t>(index)];
            if (!slot) {
                const auto id = static_cast<MenuId>(index);
                auto stand = std::make_unique<RecordingMenu>();
                stand->SetId(id);
                standIns[id] = stand.get();
                slot = std::move(stand);
            }
            manager->Add(std::move(slot));
        }
        manager->InitAll(Resources(), font.get(), strings.get());
    }
    // Settings over `players` with `current` as the current player, handed to the player menus; every profile
    // load is noted by its file name.
    void UseSettings(std::vector<PlayerRecord> players, const std::wstring& current) {
        settings = std::make_unique<Settings>(true, false, 100, 100, std::move(players), current);
        settings->SetSaveFolder(dir.Str() + "/");
        settings->SetProfileLoader([this] { loadedFiles.push_back(settings->GetCurrentPlayerFileName()); });
        manager->SetSettings(settings.get());
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& record : settings->GetPlayers()) names.push_back(record.name);
        return names;
    }
    std::vector<int> Steps() const {
        std::vector<int> steps;
        for (const auto& record : settings->GetPlayers()) steps.push_back(record.step);
        return steps;
    }
    // The message texts shown so far.
    const std::vector<std::wstring>& Messages() const { return standIns.at(MenuId::MESSAGE_BOX)->texts; }

    std::map<MenuId, RecordingMenu*> standIns;
    std::unique_ptr<Settings> settings;
    std::vector<std::string> loadedFiles;
};
