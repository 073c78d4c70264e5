/*
 * Tests building a diary menu from a Lua table through LuaToDiaryMenu. It covers the demo's own
 * description, how values reach the widgets before and after Init, how broken pages and broken
 * widgets are handled, and which missing or mistyped keys make the reader return nothing. Describe
 * defines a global D with three pages and lets `extra` change it. Read turns a global into a Diary
 * through the shared reader fixture, and Install from the dialog fixture then places it at
 * POSITION.
 */
#include "menu/DiaryReader.h"

#include "gui/DiaryText.h"
#include "menu/Diary.h"
#include "tests/menu/MenuReaderTestSupport.h"

namespace {

class DiaryReaderTest : public MenuReaderTest {
protected:
    // Reads the global `name` as a diary, checking that the stack is left as it was.
    std::unique_ptr<menu::Diary> Read(const char* name) {
        std::unique_ptr<menu::IMenu> out = MenuReaderTest::Read(name, menu::LuaToDiaryMenu);
        if (!out) return nullptr;
        // The reader returns a plain menu, so a menu of another type fails the check here instead
        // of being used as a diary.
        auto* diary = dynamic_cast<menu::Diary*>(out.get());
        EXPECT_NE(diary, nullptr);
        if (!diary) return nullptr;
        // Ownership leaves `out` before it is wrapped again, so the object is never deleted by
        // both pointers.
        out.release();
        return std::unique_ptr<menu::Diary>(diary);
    }
    // A full description with one text and one picture per page; `extra` changes it before it is read.
    void Describe(const std::string& extra) {
        // `b` builds a button table, and `page(x)` builds a page with one text at (x, -80) and one
        // picture at (x, 0). The pages use x = -150, -50 and 50. `extra` runs after D exists, so
        // it can replace or remove any part of it.
        RunLua("local function b(x, y) return { inActiveName = 'normal', activeName = 'hover', pos = {x, y},\n"
               "                                  size = {40, 20}, pulsed = false } end\n"
               "local function page(x) return {\n"
               "    texts = { { id = 'Hello', color = {0, 0, 1, 1}, pos = {x, -80}, sizeRect = {90, 60},\n"
               "                sizeText = 20 } },\n"
               "    pictures = { { pictureName = 'hover', pos = {x, 0} } } } end\n"
               "D = { pages = { page(-150), page(-50), page(50) }, back = { pictureName = 'normal', pos = {0, 0} },\n"
               "      leftArrow = b(-100, 100), rightArrow = b(100, 100), okB = b(0, 100), pos = {512, 384} }\n" +
               extra);
    }
};

TEST_F(DiaryReaderTest, TheDemoDescriptionMakesTheDiary) {
    std::string error;
    // The demo's whole GUI script is run first, so its DiaryMenu global is the one read.
    ASSERT_TRUE(vm->RunFile(TEST_SOURCE_DIR "/../demo/data/gui/gui.lua", &error)) << error;
    auto diary = Read("DiaryMenu");
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->GetId(), MenuId::DIARY);
    // The three items are the two arrows and the OK button.
    EXPECT_EQ(diary->Items().size(), 3u);
    EXPECT_NE(diary->GetBack(), nullptr);
    EXPECT_EQ(diary->GetPosition(), (Vector2{512, 384}));
    // Opened as the story goes on: the arrival, the cottage, the boathouse, the end, the shelf, the clockwork,
    // Tobias and the whole key; each page a text with the ornament beside it.
    const char* keys[] = {"Diary.Page1",     "Diary.Cottage",   "Diary.Boathouse", "Diary.Page2",
                          "Diary.Shelf",     "Diary.Clockwork", "Diary.Tobias",    "Diary.Key"};
    // Every one of the eight demo pages holds exactly one text and one picture.
    ASSERT_EQ(diary->GetPageCount(), std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        ASSERT_EQ(diary->GetPage(i).texts.size(), 1u) << i;
        EXPECT_EQ(diary->GetPage(i).texts[0]->GetKey(), keys[i]);
        EXPECT_EQ(diary->GetPage(i).pictures.size(), 1u) << i;
    }
}

TEST_F(DiaryReaderTest, ValuesReachTheWidgetsWhichStayRelativeUntilInit) {
    Describe("");
    auto read = Read("D");
    ASSERT_NE(read, nullptr);
    menu::Diary* diary = read.get();
    ASSERT_EQ(diary->GetPageCount(), 3u);
    // Before Init the text keeps the offset from the description, (50, -80), not a screen point.
    EXPECT_EQ(diary->GetPage(2).texts[0]->GetBoxCorner(), (Vector2{50, -80}));
    EXPECT_EQ(diary->GetPage(2).texts[0]->GetBoxSize(), (Vector2{90, 60}));
    // The buttons are given the ids 0, 1 and 4, the same as a diary built directly.
    EXPECT_EQ(diary->Items()[0]->GetId(), 0);
    EXPECT_EQ(diary->Items()[1]->GetId(), 1);
    EXPECT_EQ(diary->Items()[2]->GetId(), 4);

    // Install passes ownership to the manager and runs InitAll. This adds POSITION to every widget
    // and loads the text for the key "Hello".
    Install(std::move(read));
    EXPECT_EQ(diary->GetPage(2).texts[0]->GetBoxCorner(), (POSITION + Vector2{50, -80}));
    EXPECT_EQ(diary->GetPage(2).texts[0]->GetText(), L"AB AB");
    // Unlocking page 2 makes it the shown page, so Render draws its widgets after the frame.
    diary->UnlockPage(2);
    const auto drawn = Drawn([&] { diary->Render(); });
    const auto page = Drawn([&] {
        diary->GetPage(2).texts[0]->Render();
        diary->GetPage(2).pictures[0]->Render();
    });
    // Four frame quads come first: the background and the three buttons.
    ASSERT_EQ(drawn.size(), 4 + page.size());
    EXPECT_TRUE(SameQuads({drawn.begin() + 4, drawn.end()}, page));
}

TEST_F(DiaryReaderTest, ABrokenPageKeepsItsPlaceAndBrokenWidgetsAreLeftOut) {
    // Lua counts from 1, so D.pages[1] is page 0 and D.pages[2] is page 1. Page 0 becomes a
    // string, page 1 gets a second text with only an id, and page 1 loses its pictures.
    Describe("D.pages[1] = 'not a page'\n"
             "D.pages[2].texts[2] = { id = 'Hello' }\n"
             "D.pages[2].pictures = nil");
    auto diary = Read("D");
    ASSERT_NE(diary, nullptr);
    // The broken page is kept as an empty page, so page 2 keeps its number.
    ASSERT_EQ(diary->GetPageCount(), 3u) << "page numbers after a broken page stay right";
    EXPECT_TRUE(diary->GetPage(0).texts.empty());
    EXPECT_TRUE(diary->GetPage(0).pictures.empty());
    // The text with only an id is dropped, leaving page 1 with its one full text.
    EXPECT_EQ(diary->GetPage(1).texts.size(), 1u);
    EXPECT_TRUE(diary->GetPage(1).pictures.empty());
    EXPECT_EQ(diary->GetPage(2).pictures.size(), 1u);
}

TEST_F(DiaryReaderTest, AMissingOrMistypedKeyOrANonTableMakesNoMenu) {
    RunLua("N = 'not a table'");
    EXPECT_EQ(Read("N"), nullptr);
    // Each required key is first removed and then given a string. Both must make the reader fail.
    for (const char* key : {"pages", "back", "leftArrow", "rightArrow", "okB", "pos"}) {
        // T is the same table as D, so the change affects D as well. Describe rebuilds D for every
        // case.
        Describe(std::string("T = D; T.") + key + " = nil\n");
        EXPECT_EQ(Read("T"), nullptr) << key;
        Describe(std::string("T = D; T.") + key + " = 'wrong'\n");
        EXPECT_EQ(Read("T"), nullptr) << key;
    }
    // An empty page list is valid and gives a diary with no pages.
    Describe("D.pages = {}");
    auto empty = Read("D");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPageCount(), 0u);
}

} // namespace
