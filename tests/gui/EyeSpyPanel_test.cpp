/*
 * Tests the EyeSpy list of words to find: repeated texts merged under one entry with a count,
 * entries struck by flying words that count down only when they arrive, one font scale fitted to
 * the longest text, slots laid out row by row over the field, a full list refusing new entries,
 * completion after a wait, sliding between two positions and building from a Lua table. The
 * fixture makes a 3 x 3 list loaded with a real font, and Run drives its updates in steps of 0.1 s
 * with the found position FOUND. The Lua reader tests check that bad grids are refused and
 * oversized ones are cut to the screen.
 */
#include "gui/EyeSpyPanel.h"

#include "gui/EyeSpyString.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/Font.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"

namespace {

constexpr const char* FONT_FILE = TOOLS_BINARY_DIR "/fontmaker/test/DejaVuSans20.font";
// Three distinct colours, so each entry's state can be read from its colour.
const ColorRGB START(1, 1, 1, 1), CONSTRUCT(0, 0, 1, 1), FINAL(0.5f, 0.5f, 0.5f, 1);
// The 600 x 90 field centred at (512, 690) runs from x 212 and y 645, which the slot test relies
// on.
const Vector2 HOME(512, 690), DOWN(512, 900), FIELD_SIZE(600, 90), FIELD_POS(512, 690);
const Vector2 FOUND(300, 200);

class EyeSpyPanelTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        font = std::make_unique<Font>(FONT_FILE);
        ASSERT_TRUE(font->IsLoaded());
        // Every test starts from a 3 x 3 list unless it makes another.
        Make(3, 3);
    }
    void TearDown() override {
        list.reset();
        font.reset();
        RecordingEngineTest::TearDown();
    }
    void Make(int columns, int rows, float completeWait = 1.0f) {
        list = std::make_unique<gui::EyeSpyPanel>(HOME, DOWN, FIELD_SIZE, FIELD_POS, START, CONSTRUCT, FINAL, 32.0f,
                                                  columns, rows, "back", "backDamage", completeWait,
                                                  ColorRGB(0, 0, 0, 1));
        list->Load(nullptr, font.get());
    }
    // Runs the list for `seconds` in steps of 0.1 s.
    void Run(float seconds) {
        // The small margin keeps float sums from adding a step: after five steps t is about 0.5
        // and may fall just short of it, so without the margin Run(0.5f) could run six steps.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) list->Update(FOUND, 0.1f);
    }
    const gui::EyeSpyString& Entry(int i) const { return *list->GetEntry(i); }

    ActionRecorder recorder;
    std::unique_ptr<Font> font;
    std::unique_ptr<gui::EyeSpyPanel> list;
    gui::ISpyRemoveDesc word; // no effects, every phase over at once
};

TEST_F(EyeSpyPanelTest, RepeatedTextsCountAndStrikesCountDownOncePerArrivingWord) {
    EXPECT_TRUE(list->AddString(L"Cup", "Cup", 1, 0));
    // A text already listed is merged into its entry under the new key, and AddString reports
    // false.
    EXPECT_FALSE(list->AddString(L"Cup", "Cup2", 1, 0));
    ASSERT_EQ(list->GetEntryCount(), 1);
    EXPECT_EQ(Entry(0).GetShownText(), L"Cup x 2");
    EXPECT_EQ(Entry(0).GetKeys(), (std::vector<std::string>{"Cup", "Cup2"}));

    list->CompleteString(L"Cup", word, FOUND);
    list->CompleteString(L"Cup", word, FOUND);
    // Two keys allow two words; a third completion finds nothing left.
    list->CompleteString(L"Cup", word, FOUND); // nothing left to strike: no third word
    EXPECT_EQ(Entry(0).GetWordCount(), 2);
    EXPECT_EQ(Entry(0).GetCount(), 2) << "an entry counts down when its word arrives, not before";
    // Half a second lets both words arrive, so the entry counts down twice to done.
    Run(0.5f);
    EXPECT_TRUE(Entry(0).IsDone());
    EXPECT_EQ(Entry(0).GetShownText(), L"Cup");
    EXPECT_EQ(Entry(0).colour, FINAL);
    EXPECT_EQ(Entry(0).GetWordCount(), 0);
    // Each arriving word plays the same sound, so two words give two.
    EXPECT_EQ(recorder.Count("PlayEffectSound", "wordOut.ogg"), 2);

    list->CompleteString(L"Plate", word, FOUND); // not listed
    EXPECT_EQ(list->GetEntryCount(), 1);
}

TEST_F(EyeSpyPanelTest, RemovingStrikesAtOnceAndKeepsPendingEntriesPending) {
    // Added with these counts the entry takes the construct colour.
    list->AddString(L"Cup", "Cup", 0, 1);
    EXPECT_EQ(Entry(0).colour, CONSTRUCT);
    list->RemoveString(L"Cup", "Cup");
    EXPECT_FALSE(Entry(0).IsDone());
    EXPECT_EQ(Entry(0).colour, START);

    // Removing a text not listed adds it already done.
    list->RemoveString(L"Lamp", "Lamp");
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_TRUE(Entry(1).IsDone());
    EXPECT_EQ(Entry(1).colour, FINAL);
    // A second removal of the same text adds no new entry.
    list->RemoveString(L"Lamp", "Lamp");
    EXPECT_EQ(list->GetEntryCount(), 2);
    EXPECT_TRUE(Entry(1).IsDone());
}

TEST_F(EyeSpyPanelTest, LongestTextByCharactersShrinksTheWholeListUntilItFits) {
    list->AddString(L"Cup", "a", 0, 0);
    EXPECT_FLOAT_EQ(list->GetFontScale(), 1.0f);
    const std::wstring longText = L"An extraordinarily long brass telescope with its leather case";
    list->AddString(longText, "b", 0, 0);
    const float scale = list->GetFontScale();
    ASSERT_LT(scale, 1.0f);
    font->SetScale(scale);
    // The scale is the largest that fits the longest text into one cell: 0.01 more overflows the
    // cell's height.
    EXPECT_LE(font->GetWrappedHeight(longText.c_str(), list->GetCellWidth()), list->GetCellHeight());
    font->SetScale(scale + 0.01f);
    EXPECT_GT(font->GetWrappedHeight(longText.c_str(), list->GetCellWidth()), list->GetCellHeight());
    font->SetScale(1.0f);

    list->Render();
    // Rendering draws at the fitted scale but hands the shared font back at 1.
    EXPECT_EQ(font->GetScale(), 1.0f);
}

TEST_F(EyeSpyPanelTest, SlotsRunRowByRowWithTheCellsLeftEdgeAndMiddle) {
    // Two columns and three rows over 600 x 90 give cells of 300 x 30; slots take each cell's left
    // edge (212, 512) and middle height (645 + 15 = 660, then 690 and 720).
    Make(2, 3);
    ASSERT_EQ(list->GetSlotCount(), 6);
    // Cells of 300 x 30 over the field from (212, 645).
    const std::vector<Vector2> expected = {{212, 660}, {512, 660}, {212, 690}, {512, 690}, {212, 720}, {512, 720}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list->GetSlot(i), expected[static_cast<std::size_t>(i)]) << i;
}

TEST_F(EyeSpyPanelTest, AFullListRefusesANewEntryWithALogLine) {
    Make(1, 2);
    EXPECT_TRUE(list->AddString(L"Cup", "a", 0, 0));
    EXPECT_TRUE(list->AddString(L"Lamp", "b", 0, 0));
    // A 1 x 2 list is full after two entries; the third is refused, and removing the refused text
    // adds nothing either.
    EXPECT_FALSE(list->AddString(L"Rope", "c", 0, 0));
    list->RemoveString(L"Rope", "c");
    EXPECT_EQ(list->GetEntryCount(), 2);
    EXPECT_TRUE(Logged("EyeSpy list is full: an entry was not added"));
    // A full list still merges a text already listed into its entry.
    EXPECT_TRUE(list->AddString(L"Cup", "a", 1, 0) == false && Entry(0).GetCount() == 2);
}

TEST_F(EyeSpyPanelTest, CompletesAfterTheWaitOnceEveryEntryIsDone) {
    Make(3, 3, 0.5f);
    // After 0.4 s the 0.5 s wait has not run out; after 0.8 s it has.
    Run(0.4f);
    EXPECT_FALSE(list->IsComplete());
    Run(0.4f);
    EXPECT_TRUE(list->IsComplete()) << "an empty list completes after the wait";

    list->AddString(L"Cup", "a", 0, 0);
    // A pending entry makes the list incomplete again, however long it runs.
    EXPECT_FALSE(list->IsComplete());
    Run(1.0f);
    EXPECT_FALSE(list->IsComplete());
    list->CompleteString(L"Cup", word, FOUND);
    Run(1.0f);
    EXPECT_TRUE(list->IsComplete());

    // Clearing empties the list and restarts the wait.
    list->Clear();
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_FALSE(list->IsComplete());
}

TEST_F(EyeSpyPanelTest, EntriesFreezeWhileTheListSlidesAndSlotsFollowItsHeight) {
    list->AddString(L"Cup", "a", 0, 0);
    const Vector2 slot = list->GetSlot(0);
    list->CompleteString(L"Cup", word, FOUND);
    // While the slide runs the struck entry stays undone and its slot moves down with the list.
    list->SetSlideState(3, 1.0f);
    Run(0.5f);
    EXPECT_FALSE(Entry(0).IsDone());
    EXPECT_EQ(list->GetSlot(0).x, slot.x);
    EXPECT_GT(list->GetSlot(0).y, slot.y);
    Run(0.7f);
    EXPECT_EQ(list->GetSlideState(), 0);
    EXPECT_EQ(list->GetPosition(), DOWN);
    // At the end of the slide every slot is lower by DOWN.y - HOME.y = 210.
    EXPECT_EQ(list->GetSlot(0).y, slot.y + (DOWN.y - HOME.y));
    Run(0.2f);
    // Once the slide is over, the waiting word finishes the entry.
    EXPECT_TRUE(Entry(0).IsDone());

    // State 2 puts the list back home at once, with its slots.
    list->SetSlideState(2, 0.0f);
    EXPECT_EQ(list->GetSlot(0), slot);
    // An unknown state leaves the slide state unchanged.
    list->SetSlideState(7, 0.0f);
    EXPECT_EQ(list->GetSlideState(), 2);
    list->SetSlideState(1, 0.0f);
    list->Update(FOUND, 0.1f);
    EXPECT_EQ(list->GetSlideState(), 2);
    EXPECT_EQ(list->GetPosition(), HOME);
}

TEST_F(EyeSpyPanelTest, TextsArePrintedAsTheyAre) {
    Make(1, 1);
    list->AddString(L"abcd", "a", 0, 0);
    engine->ClearDrawn();
    list->Render();
    const auto plain = engine->Quads().size();
    ASSERT_GT(plain, 0u);
    Make(1, 1);
    // A text holding format markers draws as many quads as four plain letters, so it is not
    // formatted.
    list->AddString(L"%s%d", "a", 0, 0);
    engine->ClearDrawn();
    list->Render();
    EXPECT_EQ(engine->Quads().size(), plain);
}

class EyeSpyPanelReaderTest : public RecordingEngineTest {
protected:
    std::unique_ptr<gui::EyeSpyPanel> Read(const std::string& grid) {
        LuaVM vm(false);
        std::string error;
        // Every required key is present, so only the grid fields differ between calls.
        EXPECT_TRUE(vm.RunString("EyeSpyPanel = { Position = {512, 690}, DownPosition = {512, 900},"
                                 " ClientFieldSize = {600, 90}, ClientFieldPos = {512, 690},"
                                 " StartColorString = {1, 1, 1, 1}, FinalColorString = {0.5, 0.5, 0.5, 1},"
                                 " ConstructColorString = {0, 0, 1, 1}, MgPanelColorText = {0, 0, 0, 1},"
                                 " TextSize = 32, TextureName = 'b', TextureDamageName = 'bd', CompleteWait = 1, " +
                                     grid + " }",
                                 "test", &error))
            << error;
        lua_State* state = vm.GetState();
        EXPECT_TRUE(PushLuaField(state, 0, "EyeSpyPanel"));
        auto list = gui::LuaToEyeSpyPanel(state);
        LuaPop(state, 1);
        return list;
    }
};

TEST_F(EyeSpyPanelReaderTest, BuildsFromACompleteTableAndRefusesAGridWithoutCells) {
    auto list = Read("NumberColumns = 3, NumberRows = 2");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSlotCount(), 6);
    EXPECT_EQ(list->GetMgPanelColorText(), ColorRGB(0, 0, 0, 1));
    // A missing row count or a zero column count gives no list, with a log line.
    EXPECT_EQ(Read("NumberColumns = 3"), nullptr);
    EXPECT_EQ(Read("NumberColumns = 0, NumberRows = 2"), nullptr);
    EXPECT_TRUE(Logged("EyeSpyPanel: NumberColumns and NumberRows must be at least 1"));
}

// A grid of more columns or rows than the screen has pixels is cut to that, with a log line, instead of building
// slots until memory runs out.
TEST_F(EyeSpyPanelReaderTest, AGridLargerThanTheScreenIsBounded) {
    const struct {
        const char* grid;
        int slots;
        std::vector<std::string> logged;
    } cases[] = {
        {"NumberColumns = 1e9, NumberRows = 1e9", 1024 * 768,
         {"EyeSpyPanel: NumberColumns 1000000000 is more than the screen can show, using 1024",
          "EyeSpyPanel: NumberRows 1000000000 is more than the screen can show, using 768"}},
        {"NumberColumns = 2000, NumberRows = 2", 1024 * 2,
         {"EyeSpyPanel: NumberColumns 2000 is more than the screen can show, using 1024"}},
        {"NumberColumns = 3, NumberRows = 769", 3 * 768,
         {"EyeSpyPanel: NumberRows 769 is more than the screen can show, using 768"}},
        {"NumberColumns = 1024, NumberRows = 768", 1024 * 768, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        const std::size_t lines = engine->LogLines().size();
        auto list = Read(c.grid);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetSlotCount(), c.slots);
        // Exactly the listed lines are added to the log, no more.
        EXPECT_EQ(engine->LogLines().size(), lines + c.logged.size());
        for (const std::string& line : c.logged) EXPECT_TRUE(Logged(line)) << line;
        // A bounded list still takes entries.
        EXPECT_TRUE(list->AddString(L"Cup", "cup", 0, 0));
    }
}

} // namespace
