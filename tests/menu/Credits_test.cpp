/*
 * Tests menu::Credits. Items hold the background, the title picture and OK first, then one
 * CreditsString per line description, all moved by POSITION when built. Each line glides from its
 * start to its end after its delay; lines get no ids, and a key is cut to 31 characters before
 * lookup. Closing hides the first three widgets, while reopening shows them and restarts every
 * line at its start with zero alpha, to move again once the opening ends. Only the OK button
 * answers the mouse, and only for a press and release both on it while the page is not animating.
 */
#include "menu/Credits.h"

#include "gui/CreditsString.h"
#include "tests/menu/DialogTestSupport.h"

namespace {

const ColorRGB INK(0, 0, 0, 1);
// A key of exactly 31 characters; the description below adds characters after it.
const std::string LONG_KEY = "Credits.AVeryLongKeyOfThirtyOne";

class CreditsTest : public DialogMenuTest {
protected:
    inline static const Vector2 OK_BUTTON{0, 160};
    inline static const Vector2 TITLE{0, -170};

    void Make() {
        // The lookup test below depends on this length.
        ASSERT_EQ(LONG_KEY.size(), 31u);
        strings = std::make_unique<StringTable>(
            dir.Write("credits.txt", Utf16File(L"[HGESTRINGTABLE]\r\n"
                                               L"Line1 = \"AB\"\r\n"
                                               L"Line2 = \"BA\"\r\n"
                                               L"Credits.AVeryLongKeyOfThirtyOne = \"AAA\"\r\n"))
                .c_str());
        std::vector<gui::StringSettingsDesc> lines(3);
        // Key, text size, start, end, colour, delay and time, in the order the Lua reader names
        // id, size, bPos, ePos, color, delay and allTime.
        lines[0] = {"Line1", 32, Vector2(0, 120), Vector2(0, -110), INK, 0.0f, 2.0f};
        lines[1] = {"Line2", 26, Vector2(-50, 120), Vector2(-50, 0), INK, 1.0f, 2.0f};
        lines[2] = {LONG_KEY + "ThatGoesOn", 20, Vector2(0, 200), Vector2(0, 100), INK, 0.5f, 4.0f};
        auto menu = std::make_unique<menu::Credits>(Back(), std::make_unique<gui::Picture>("hover", TITLE),
                                                    MakeButton(OK_BUTTON), lines, POSITION);
        credits = Install(std::move(menu));
    }
    // Lines follow the three fixed widgets, so line i is at index 3 + i. at() throws past the end,
    // and the cast yields null for a widget that is not a CreditsString.
    gui::CreditsString* Line(std::size_t i) const {
        return dynamic_cast<gui::CreditsString*>(credits->Items().at(3 + i).get());
    }

    menu::Credits* credits = nullptr;
};

TEST_F(CreditsTest, WidgetsInDrawingOrderMovedToThePosition) {
    Make();
    ASSERT_EQ(credits->GetId(), MenuId::CREDITS);
    ASSERT_EQ(credits->Items().size(), 6u);
    EXPECT_EQ(credits->Items()[0]->GetPosition(), POSITION);
    EXPECT_EQ(credits->Items()[1]->GetPosition(), POSITION + TITLE);
    EXPECT_EQ(credits->Items()[2].get(), static_cast<gui::IGuiItem*>(credits->GetOkButton()));
    EXPECT_EQ(credits->GetOkButton()->GetPosition(), POSITION + OK_BUTTON);
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(Line(i), nullptr) << i;
        EXPECT_EQ(Line(i)->GetId(), -1) << "no ids are given";
    }
    EXPECT_EQ(Line(1)->GetStart(), POSITION + Vector2(-50, 120));
    EXPECT_EQ(Line(1)->GetEnd(), POSITION + Vector2(-50, 0));
    EXPECT_EQ(Line(0)->GetText(), L"AB");
    EXPECT_EQ(Line(1)->GetText(), L"BA");
    // A key longer than 31 characters is looked up by its first 31.
    EXPECT_EQ(Line(2)->GetKey().size(), 31u);
    EXPECT_EQ(Line(2)->GetText(), L"AAA");
}

TEST_F(CreditsTest, OpeningAgainReplaysEveryLineFromItsStart) {
    Make();
    OpenFully(MenuId::CREDITS);
    // Five seconds outlast every line's delay plus time; the largest is 0.5 + 4 = 4.5.
    Run(5.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Line(i)->IsDone()) << i;
        EXPECT_EQ(Line(i)->GetPosition(), Line(i)->GetEnd()) << i;
    }
    EXPECT_TRUE(manager->IsOpen(MenuId::CREDITS)) << "the page does not close by itself";

    Click(POSITION + OK_BUTTON);
    Run(0.5f);
    ASSERT_FALSE(manager->IsOpen(MenuId::CREDITS));

    // The close hid the background, the title and OK (a line's Hide restarts it instead); the opening shows them.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(credits->Items()[i]->visible) << i;
    manager->Open(MenuId::CREDITS, OPEN_SECONDS);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(credits->Items()[i]->visible) << i;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Line(i)->IsDone()) << i;
        EXPECT_EQ(Line(i)->GetPosition(), Line(i)->GetStart()) << i;
        // A restarted line begins fully transparent.
        EXPECT_FLOAT_EQ(Line(i)->GetAlpha(), 0.0f) << i;
    }
    // While the opening runs the lines wait; afterwards they glide again.
    Run(OPEN_SECONDS + 2 * STEP);
    Run(1.0f);
    EXPECT_NE(Line(0)->GetPosition(), Line(0)->GetStart());
    EXPECT_FALSE(Line(0)->IsDone());
}

TEST_F(CreditsTest, OnlyTheOkButtonAnswersTheMouse) {
    Make();
    // A second button placed over the background: it lies under the pointer but is never asked.
    auto extra = std::make_unique<gui::Button>("normal", "hover", POSITION, BUTTON_SIZE, false);
    gui::Button* extraRaw = extra.get();
    extra->Load(Resources(), nullptr, nullptr);
    credits->AddItem(std::move(extra));
    OpenFully(MenuId::CREDITS);

    // A press on the extra button's spot must not reach it, and the page must stay open.
    manager->Update(POSITION, STEP);
    manager->OnMouseDown();
    EXPECT_FALSE(extraRaw->pressed);
    manager->OnMouseUp();
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::CREDITS));

    // Pressed off the button and released on it is no click either.
    manager->Update(POSITION, STEP);
    manager->OnMouseDown();
    manager->Update(POSITION + OK_BUTTON, STEP);
    manager->OnMouseUp();
    Run(0.5f);
    EXPECT_TRUE(manager->IsOpen(MenuId::CREDITS));

    // Nothing answers while the page closes.
    Click(POSITION + OK_BUTTON);
    // The first click started the close; the second lands during it and must change nothing.
    EXPECT_TRUE(credits->IsAnimating());
    Click(POSITION + OK_BUTTON);
    Run(0.5f);
    EXPECT_FALSE(manager->IsOpen(MenuId::CREDITS));
}

} // namespace
