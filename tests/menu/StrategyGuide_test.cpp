/*
 * Checks the StrategyGuide dialog's paging, its page label, its hyperlinks and its zoomable
 * pictures. Build assembles twelve GuidePages and the arrow, home and close buttons through the
 * DialogMenuTest helpers, then installs the guide in the menu manager. Press updates the pointer
 * position before the button goes down, so hit tests use the new spot, and ClickAt adds the
 * release. Button and picture positions are relative to the dialog's POSITION.
 */
#include "menu/StrategyGuide.h"

#include "gui/HyperText.h"
#include "gui/ScaledPicture.h"
#include "gui/Text.h"
#include "menu/GuidePage.h"
#include "tests/menu/DialogTestSupport.h"

namespace {

constexpr int PAGES = 12;
// Each Update in Press advances the menus by a quarter second.
constexpr float DT = 0.25f;
// Button centres, given relative to the dialog's position.
const Vector2 LEFT_AT{-150, 200};
const Vector2 RIGHT_AT{150, 200};
const Vector2 HOME_AT{-50, 200};
const Vector2 CLOSE_AT{50, 200};
const Vector2 LINK_AT{0, -100};
const Vector2 PICTURE_AT[2] = {{-200, 0}, {200, 0}};

class StrategyGuideTest : public DialogMenuTest {
protected:
    // Twelve pages; page n (from 1) holds one link to `links[n - 1]`; the first page also holds two pictures.
    void Build(const std::vector<int>& links) {
        std::vector<std::unique_ptr<menu::GuidePage>> pages;
        for (int n = 1; n <= PAGES; ++n) {
            menu::GuidePage::TextList texts;
            texts.push_back(std::make_unique<gui::Text>("Hello", ColorRGB(0, 0, 0, 1), Vector2{0, -150}, 32.0f, 1));
            menu::GuidePage::LinkList linkList;
            // Links are indexed by page number minus one, so the vector needs at least PAGES
            // entries.
            const int target = links[static_cast<std::size_t>(n - 1)];
            linkList.push_back(std::make_unique<gui::HyperText>("Hello", ColorRGB(1, 0, 0, 1), ColorRGB(0, 0, 0, 1),
                                                                LINK_AT, 32.0f, 1, target));
            menu::GuidePage::PictureList pictures;
            // Only the first page carries pictures, which is why Picture reads page 0.
            if (n == 1)
                for (const Vector2& at : PICTURE_AT)
                    pictures.push_back(std::make_unique<gui::ScaledPicture>("normal", at, Vector2{}, Vector2{1, 1},
                                                                            Vector2{3, 3}, 0.5f));
            pages.push_back(std::make_unique<menu::GuidePage>(std::move(texts), std::move(linkList),
                                                              std::move(pictures)));
        }
        // The label starts as "none". The first test shows it reads "( 1/12 )" right after Build,
        // before the guide is opened.
        auto pageNumber = std::make_unique<gui::Text>("none", ColorRGB(0, 0, 0, 1), Vector2{0, 170}, 20.0f, 1);
        auto menu = std::make_unique<menu::StrategyGuide>(std::move(pages), Back(), MakeButton(LEFT_AT),
                                                          MakeButton(RIGHT_AT), MakeButton(HOME_AT),
                                                          MakeButton(CLOSE_AT), std::move(pageNumber), POSITION);
        guide = Install(std::move(menu));
    }
    std::wstring PageText() const { return guide->GetPageNumberText()->GetText(); }
    void Press(const Vector2& at) {
        // The pointer moves first so that the press is tested against the widget under the new
        // position.
        manager->Update(at, DT);
        manager->OnMouseDown();
    }
    void ClickAt(const Vector2& relative) {
        Press(POSITION + relative);
        manager->OnMouseUp();
    }
    gui::ScaledPicture* Picture(std::size_t index) const {
        // The order of this list is the drawing order; the zooming picture is moved to index 1,
        // above the other.
        return guide->GetPage(0)->Pictures()[index].get();
    }

    menu::StrategyGuide* guide = nullptr;
};

std::vector<int> NoLinks() {
    // Every link points at page 1.
    return std::vector<int>(PAGES, 1);
}

} // namespace

TEST_F(StrategyGuideTest, ArrowsAndHomeTurnThePagesWithinTheBook) {
    Build(NoLinks());
    EXPECT_EQ(PageText(), L"( 1/12 )") << "set in Init";
    OpenFully(MenuId::STRATEGY_GUIDE);
    struct Step {
        Vector2 button;
        int times;
        const wchar_t* page;
    };
    // Left on page 1 stays on 1. Right twice gives 3 and home returns to 1. Right eleven times
    // reaches 12, another right stays at 12, and left gives 11.
    const Step steps[] = {
        {LEFT_AT, 1, L"( 1/12 )"},   {RIGHT_AT, 2, L"( 3/12 )"},  {HOME_AT, 1, L"( 1/12 )"},
        {RIGHT_AT, 11, L"( 12/12 )"}, {RIGHT_AT, 1, L"( 12/12 )"}, {LEFT_AT, 1, L"( 11/12 )"},
    };
    for (const Step& step : steps) {
        for (int i = 0; i < step.times; ++i) ClickAt(step.button);
        EXPECT_EQ(PageText(), step.page);
    }
    // The page survives closing and reopening.
    ClickAt(CLOSE_AT);
    Run(0.5f);
    ASSERT_FALSE(manager->IsOpen(MenuId::STRATEGY_GUIDE));
    OpenFully(MenuId::STRATEGY_GUIDE);
    // GetCurrentPage counts from 0, so label 11 is index 10.
    EXPECT_EQ(guide->GetCurrentPage(), 10u);
}

TEST_F(StrategyGuideTest, LinksGoToTheirPageWhenItExists) {
    // Page 1 links to page 5, page 2 to 0, page 3 to 13 and page 4 to itself.
    std::vector<int> links = NoLinks();
    links[0] = 5;
    links[1] = 0;
    links[2] = 13;
    links[3] = 4;
    Build(links);
    OpenFully(MenuId::STRATEGY_GUIDE);
    struct Case {
        std::uint32_t from;
        std::uint32_t to;
    };
    // Page 1 links to 5, giving index 4. Links to 0, to 13 (past the last page) and to the page
    // itself leave the index where it was.
    for (const Case& c : {Case{0, 4}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        guide->GoToPage(c.from);
        ClickAt(LINK_AT);
        EXPECT_EQ(guide->GetCurrentPage(), c.to) << "from page " << c.from + 1;
    }
    EXPECT_EQ(PageText(), L"( 4/12 )");
    // GoToPage takes a 0-based index, so 12 is one past the last page (index 11).
    guide->GoToPage(PAGES);
    EXPECT_EQ(guide->GetCurrentPage(), 3u) << "an index past the last page is ignored";
}

TEST_F(StrategyGuideTest, AZoomedPictureTakesTheNextPressAlone) {
    std::vector<int> links = NoLinks();
    // Page 1 links to page 3, so a link that fired would visibly change the page.
    links[0] = 3;
    Build(links);
    OpenFully(MenuId::STRATEGY_GUIDE);
    gui::ScaledPicture* first = Picture(0);
    gui::ScaledPicture* second = Picture(1);

    Press(POSITION + PICTURE_AT[0]);
    manager->OnMouseUp();
    EXPECT_EQ(first->GetState(), gui::ScaledPicture::ZOOMING_IN);
    // Starting to zoom moves the picture to the end of the list, so it is drawn last, on top.
    EXPECT_EQ(Picture(1), first) << "the zooming picture is drawn above the other";

    // While it zooms up presses are ignored; a release still reaches the buttons but not the links.
    ClickAt(LINK_AT);
    EXPECT_EQ(guide->GetCurrentPage(), 0u);
    EXPECT_EQ(first->GetState(), gui::ScaledPicture::ZOOMING_IN);
    // One second is enough to finish the zoom.
    Run(1.0f);
    ASSERT_EQ(first->GetState(), gui::ScaledPicture::ZOOMED);

    // The press on the arrow only zooms the picture back; the arrow was never pressed.
    ClickAt(RIGHT_AT);
    EXPECT_EQ(first->GetState(), gui::ScaledPicture::ZOOMING_OUT);
    EXPECT_EQ(guide->GetCurrentPage(), 0u);
    Run(1.0f);
    ASSERT_EQ(first->GetState(), gui::ScaledPicture::AT_REST);

    // The other picture now comes to the top.
    Press(POSITION + PICTURE_AT[1]);
    EXPECT_EQ(second->GetState(), gui::ScaledPicture::ZOOMING_IN);
    EXPECT_EQ(Picture(1), second);
    EXPECT_EQ(Picture(0), first);
}
