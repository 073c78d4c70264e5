/*
 * Tests the diary menu. It checks which page is drawn as pages are unlocked and the arrows turn
 * them, what clearing leaves behind, how Init offsets the widgets, how clicks and the page sound
 * depend on the animation, and that hiding and showing reach the background. SetUp builds three
 * pages, each with one text and one picture at a different x, and installs the diary at POSITION.
 * DrawnPage identifies the shown page: it renders the diary and compares the quads after the four
 * frame quads with what each page's own widgets draw.
 */
#include "menu/Diary.h"

#include "gui/DiaryText.h"
#include "tests/menu/DialogTestSupport.h"

#include <functional>

namespace {

class DiaryTest : public DialogMenuTest {
protected:
    static constexpr int PAGE_COUNT = 3;
    inline static const Vector2 LEFT_AT{-100, 100};
    inline static const Vector2 RIGHT_AT{100, 100};
    inline static const Vector2 DIARY_OK_AT{0, 100};

    void SetUp() override {
        DialogMenuTest::SetUp();
        // Page n has one text and one picture, each at its own place so the pages draw differently.
        std::vector<menu::DiaryPageDesc> pages(PAGE_COUNT);
        for (int n = 0; n < PAGE_COUNT; ++n) {
            // n = 0, 1, 2 gives x = -150, -50 and 50, so no two pages draw the same quads.
            const float x = -150.0f + 100.0f * static_cast<float>(n);
            pages[n].texts.push_back(std::make_unique<gui::DiaryText>("Hello", ColorRGB(0, 0, 1, 1),
                                                                      Vector2{x, -80}, Vector2{90, 60}, 20.0f));
            pages[n].pictures.push_back(std::make_unique<gui::Picture>("hover", Vector2{x, 0}));
        }
        diary = Install(std::make_unique<menu::Diary>(std::move(pages), Back(), MakeButton(LEFT_AT),
                                                      MakeButton(RIGHT_AT), MakeButton(DIARY_OK_AT), POSITION));
    }

    // What the page's own widgets draw, in the diary's order (texts, then pictures).
    std::vector<RecordingEngine::DrawnQuad> PageQuads(int page) {
        // The order of texts before pictures must match the diary's own order, or SameQuads would
        // fail for the right page.
        return Drawn([&] {
            for (auto& text : diary->GetPage(page).texts) text->Render();
            for (auto& picture : diary->GetPage(page).pictures) picture->Render();
        });
    }
    // Background and the three buttons.
    static constexpr std::size_t FRAME_QUADS = 4;
    // The page the diary draws after its frame, or -1 when it draws none.
    int DrawnPage() {
        const auto drawn = Drawn([&] { diary->Render(); });
        EXPECT_GE(drawn.size(), FRAME_QUADS);
        // Only the frame was drawn, so no page is shown.
        if (drawn.size() == FRAME_QUADS) return -1;
        const std::vector<RecordingEngine::DrawnQuad> page(drawn.begin() + FRAME_QUADS, drawn.end());
        for (int n = 0; n < PAGE_COUNT; ++n)
            if (SameQuads(page, PageQuads(n))) return n;
        ADD_FAILURE() << "the diary drew something that is no page";
        // -2 differs from every expected value, including -1, so a failed match always shows up in
        // the caller's check.
        return -2;
    }

    // Counts only the page-turn sound events, so clicks on other buttons do not add to it.
    int PageSounds() const { return listener.Count({"PlayEffectSound", "changePage.ogg", 0}); }

    menu::Diary* diary = nullptr;
};

TEST_F(DiaryTest, PagesAreShownInUnlockOrderAndTheArrowsStopAtBothEnds) {
    EXPECT_EQ(diary->GetId(), MenuId::DIARY);
    EXPECT_EQ(diary->Items().size(), 3u);
    EXPECT_EQ(diary->Items()[0]->GetId(), 0);
    EXPECT_EQ(diary->Items()[1]->GetId(), 1);
    EXPECT_EQ(diary->Items()[2]->GetId(), 4);
    EXPECT_EQ(DrawnPage(), -1) << "an empty diary draws only its frame";

    struct Step {
        const char* what;
        std::function<bool()> act; // the result of UnlockPage, true for the other steps
        bool result;
        std::uint32_t current;
        int shown;
    };
    // The index walks the unlock list, not the page numbers. Unlocking 2 then 0 gives the list [2,
    // 0], and each new unlock moves to its entry. A repeat unlock returns false and changes
    // nothing. The arrows stop at both ends of the list. Unlocking 7 adds an entry that draws no
    // page.
    const std::vector<Step> steps = {
        {"unlock 2", [&] { return diary->UnlockPage(2); }, true, 0, 2},
        {"unlock 0 shows it", [&] { return diary->UnlockPage(0); }, true, 1, 0},
        {"unlock 2 again", [&] { return manager->UnlockDiaryPage(2); }, false, 1, 0},
        {"next at the end", [&] { diary->NextPage(); return true; }, true, 1, 0},
        {"previous", [&] { diary->PreviousPage(); return true; }, true, 0, 2},
        {"previous at the start", [&] { diary->PreviousPage(); return true; }, true, 0, 2},
        {"next", [&] { diary->NextPage(); return true; }, true, 1, 0},
        {"unlock 7 (no such page)", [&] { return manager->UnlockDiaryPage(7); }, true, 2, -1},
        {"previous from it", [&] { diary->PreviousPage(); return true; }, true, 1, 0},
        {"unlock 1 through the manager", [&] { return manager->UnlockDiaryPage(1); }, true, 3, 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.act(), step.result) << step.what;
        EXPECT_EQ(diary->GetCurrent(), step.current) << step.what;
        EXPECT_EQ(diary->GetShownPage(), step.shown) << step.what;
        EXPECT_EQ(DrawnPage(), step.shown) << step.what;
    }
    // The list keeps unlock order and also holds 7, which has no page.
    EXPECT_EQ(diary->GetUnlocked(), (std::vector<int>{2, 0, 7, 1}));
}

TEST_F(DiaryTest, ClearingKeepsTheIndexAndTheNextUnlockStartsAgain) {
    diary->UnlockPage(0);
    diary->UnlockPage(1);
    diary->UnlockPage(2);
    // After three unlocks the index is 2. Clearing empties the list but keeps that index.
    manager->ClearDiaryPages();
    EXPECT_TRUE(diary->GetUnlocked().empty());
    EXPECT_EQ(diary->GetCurrent(), 2u);
    EXPECT_EQ(DrawnPage(), -1);
    // With the list empty, one step back from the index of 2 gives 1. The forward step leaves it
    // where it was.
    diary->NextPage();
    diary->PreviousPage();
    EXPECT_EQ(diary->GetCurrent(), 1u) << "previous still steps back from the stale index";
    // Unlocking after a clear returns true again and restarts the index at 0, showing page 1.
    EXPECT_TRUE(diary->UnlockPage(1));
    EXPECT_EQ(diary->GetCurrent(), 0u);
    EXPECT_EQ(DrawnPage(), 1);
    // -3 is added and becomes the shown entry, but no page matches it, so only the frame is drawn.
    EXPECT_TRUE(diary->UnlockPage(-3)) << "a negative page number is kept but never drawn";
    EXPECT_EQ(DrawnPage(), -1);
}

TEST_F(DiaryTest, InitMovesEverythingByThePosition) {
    // The page pictures were built relative to the diary; after Init they sit at POSITION + their offset,
    // exactly as a picture built there and loaded draws.
    gui::Picture expected("hover", POSITION + Vector2{-50, 0});
    // A picture built at the final screen point and loaded directly is the reference for the moved
    // one.
    expected.Load(Resources(), font.get(), strings.get());
    const auto want = Drawn([&] { expected.Render(); });
    const auto got = Drawn([&] { diary->GetPage(1).pictures[0]->Render(); });
    EXPECT_TRUE(SameQuads(got, want));
    EXPECT_EQ(diary->GetPage(1).texts[0]->GetBoxCorner(), (POSITION + Vector2{-50, -80}));
    EXPECT_EQ(diary->GetPage(1).texts[0]->GetText(), L"AB AB") << "the page texts are loaded";

    gui::Picture back("normal", POSITION);
    back.Load(Resources(), font.get(), strings.get());
    const auto backWant = Drawn([&] { back.Render(); });
    const auto frame = Drawn([&] { diary->Render(); });
    ASSERT_EQ(frame.size(), FRAME_QUADS);
    // With no page unlocked, Render draws exactly the frame, and its first quad must be the
    // background.
    EXPECT_TRUE(SameQuads({frame.begin(), frame.begin() + 1}, backWant)) << "the background is drawn first";
}

TEST_F(DiaryTest, ArrowsTurnAndAlwaysSoundOkClosesAndClicksWaitForTheAnimation) {
    // The unlock list is [0, 2]. The backward step moves from page 2 to page 0 before the diary
    // opens.
    diary->UnlockPage(0);
    diary->UnlockPage(2);
    diary->PreviousPage();
    OpenFully(MenuId::DIARY);
    EXPECT_EQ(diary->GetShownPage(), 0) << "opening keeps the page shown";
    listener.heard.clear();

    // At the start of the list the left arrow turns nothing, yet the sound still plays.
    Click(POSITION + LEFT_AT);
    EXPECT_EQ(diary->GetShownPage(), 0);
    Click(POSITION + RIGHT_AT);
    EXPECT_EQ(diary->GetShownPage(), 2);
    Click(POSITION + RIGHT_AT);
    EXPECT_EQ(diary->GetShownPage(), 2);
    // Three arrow clicks give three sounds, even though only one of them turned a page.
    EXPECT_EQ(PageSounds(), 3) << "every arrow click turns the page sound on, also at the end";

    listener.heard.clear();
    // This point lies away from every button, so no event at all may be heard.
    Click(POSITION + Vector2{300, -300});
    EXPECT_TRUE(listener.heard.empty()) << "a click beside the buttons does nothing";

    // OK starts the closing animation, and the next click comes while it still runs.
    Click(POSITION + DIARY_OK_AT);
    EXPECT_TRUE(diary->IsAnimating());
    Click(POSITION + LEFT_AT);
    EXPECT_EQ(diary->GetShownPage(), 2) << "no page turns while the diary closes";
    EXPECT_EQ(PageSounds(), 0);
    // The closing completes after half a second, and the diary is then reported closed.
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::DIARY));

    // Clicks during the opening animation are dropped too, and none of them is replayed once it
    // ends.
    manager->Open(MenuId::DIARY, OPEN_SECONDS);
    Click(POSITION + LEFT_AT);
    EXPECT_EQ(diary->GetShownPage(), 2) << "no page turns while the diary opens";
    Run(0.5f);
    EXPECT_EQ(diary->GetShownPage(), 2);
}

TEST_F(DiaryTest, HidingAndShowingReachTheBackground) {
    // Hiding through the manager clears `visible` on the background as well as on every button.
    manager->HideMenuItems(MenuId::DIARY);
    ASSERT_NE(diary->GetBack(), nullptr);
    EXPECT_FALSE(diary->GetBack()->visible);
    for (const auto& item : diary->Items()) EXPECT_FALSE(item->visible);
    manager->ShowMenuItems(MenuId::DIARY);
    EXPECT_TRUE(diary->GetBack()->visible);
    for (const auto& item : diary->Items()) EXPECT_TRUE(item->visible);
}

} // namespace
