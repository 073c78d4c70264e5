/*
 * Tests the Lua readers that turn script tables into GUI widgets. Each test runs a small script in
 * a fresh LuaVM and then reads globals back through a reader. A reader only constructs the widget,
 * so each test calls Load with the fixture resources before Update, OnMouseDown or Render. Results
 * are checked through positions, drawn quads or pressed state. Read and TearDown together make
 * sure no reader leaves the Lua stack other than it found it, whether it succeeds or refuses.
 */
#include "gui/WidgetReaders.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "scene/GameParts.h"
#include "gui/Picture.h"
#include "gui/ScaledPicture.h"
#include "gui/Slider.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "tests/gui/WidgetTestSupport.h"

namespace {

class WidgetReadersTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        vm = std::make_unique<LuaVM>(false);
        L = vm->GetState();
    }
    void TearDown() override {
        // A reader that upsets the stack inside a guarded call only shows up as a logged line, so
        // every log line is checked before the VM goes.
        for (const auto& line : engine->LogLines()) EXPECT_EQ(line.find("Lua stack corrupted"), std::string::npos);
        // The VM is destroyed before the base class releases the resources and the engine.
        vm.reset();
        WidgetTest::TearDown();
    }
    void Run(const std::string& text) {
        std::string error;
        ASSERT_TRUE(vm->RunString(text, "test", &error)) << error;
    }
    // Reads the global `name` with `reader`, checking that the stack is left as it was.
    template <typename T, typename Reader>
    bool Read(const char* name, std::unique_ptr<T>& out, Reader reader) {
        // The depth is taken before the call so that a reader which leaves values behind is
        // caught, even when it refuses.
        const int top = LuaGetTop(L);
        // Index 0 makes GetLuaField look `name` up among the globals.
        const bool ok = GetLuaField(L, 0, name, out, reader);
        EXPECT_EQ(LuaGetTop(L), top);
        return ok;
    }
    std::unique_ptr<LuaVM> vm;
    lua_State* L = nullptr;
};

TEST_F(WidgetReadersTest, ButtonDescriptionsAcceptOnlyTrueBooleansForPulsed) {
    const struct {
        const char* pulsed;
        bool ok;
    } cases[] = {{"true", true}, {"false", true}, {"1", false}, {"'true'", false}, {"nil", false}};
    for (const auto& c : cases) {
        // The third number of pos (999) is ignored; only the first two make the point.
        Run(std::string("B = { inActiveName = 'normal', activeName = 'hover', pos = {100, 50, 999}, "
                        "size = {40, 20}, pulsed = ") + c.pulsed + " }");
        std::unique_ptr<gui::Button> button;
        EXPECT_EQ(Read("B", button, gui::LuaToButton), c.ok) << c.pulsed;
        EXPECT_EQ(button != nullptr, c.ok);
        if (!button) continue;
        // The button is only constructed; it loads later.
        EXPECT_EQ(button->GetNormalSprite(), nullptr);
        button->Load(Resources(), nullptr, nullptr);
        const Vector2 inside(80, 40);
        // The point (80, 40) lies inside the button, so the press below lands on it.
        button->Update(&inside, 0.1f);
        button->OnMouseDown(&inside);
        const auto quads = Drawn([&] { button->Render(); });
        ASSERT_EQ(quads.size(), 1u);
        // A pressed pulsing button draws its 44-wide hover picture at 0.9 scale, 44 × 0.9 = 39.6
        // wide. A non-pulsed one keeps the full 44.
        EXPECT_FLOAT_EQ(Width(quads[0].quad), std::string(c.pulsed) == "true" ? 44 * 0.9f : 44);
    }
}

TEST_F(WidgetReadersTest, EachReaderRefusesAMissingOrMistypedKeyAndANonTable) {
    // Each kind gets one good and one bad description. P2 lacks pos, S2 gives ePos as text, C2
    // lacks pressedName, and L2 gives size as a single number. S passes allTime as the text '0.5',
    // which still reads as a number.
    Run("P = { pictureName = 12, pos = {1, 2} }\n"
        "P2 = { pictureName = 'x' }\n"
        "S = { pictureName = 'normal', bPos = {1, 2}, ePos = {3, 4}, bScale = {1, 1}, eScale = {2, 2},\n"
        "      allTime = '0.5' }\n"
        "S2 = { pictureName = 'normal', bPos = {1, 2}, ePos = 'far', bScale = {1, 1}, eScale = {2, 2}, allTime = 1 }\n"
        "C = { emptyName = 'normal', pressedName = 'knob', pos = {10, 20} }\n"
        "C2 = { emptyName = 'normal', pos = {10, 20} }\n"
        "L = { fillName = 'normal', sliderName = 'knob', pos = {200, 100}, size = {200, 10} }\n"
        "L2 = { fillName = 'normal', sliderName = 'knob', pos = {200, 100}, size = 5 }\n"
        "N = 'not a table'");

    std::unique_ptr<gui::Picture> picture;
    ASSERT_TRUE(Read("P", picture, gui::LuaToPicture));
    EXPECT_EQ(picture->GetPictureName(), "12") << "a number is taken as its text";
    EXPECT_EQ(picture->GetPosition(), Vector2(1, 2));
    std::unique_ptr<gui::Picture> none;
    EXPECT_FALSE(Read("P2", none, gui::LuaToPicture));
    EXPECT_FALSE(Read("N", none, gui::LuaToPicture));
    // Neither refusal wrote to `none`, so it stays null.
    EXPECT_EQ(none, nullptr);

    std::unique_ptr<gui::ScaledPicture> scaled, noScaled;
    ASSERT_TRUE(Read("S", scaled, gui::LuaToScaledPicture));
    EXPECT_EQ(scaled->GetPosition(), Vector2(1, 2));
    EXPECT_FALSE(Read("S2", noScaled, gui::LuaToScaledPicture));
    // "allTime" = "0.5": the zoom ends after half a second.
    scaled->Load(Resources(), nullptr, nullptr);
    const Vector2 at(1, 2);
    // The update before the press does not move the picture. After the press, two half-second
    // updates run past allTime, so the position has reached ePos.
    scaled->Update(&at, 0.5f);
    scaled->OnMouseDown(&at);
    scaled->Update(&at, 0.5f);
    scaled->Update(&at, 0.5f);
    EXPECT_EQ(scaled->GetPosition(), Vector2(3, 4));

    std::unique_ptr<gui::CheckBox> box, noBox;
    ASSERT_TRUE(Read("C", box, gui::LuaToCheckBox));
    EXPECT_EQ(box->GetPosition(), Vector2(10, 20));
    EXPECT_FALSE(Read("C2", noBox, gui::LuaToCheckBox));

    std::unique_ptr<gui::Slider> slider, noSlider;
    ASSERT_TRUE(Read("L", slider, gui::LuaToSlider));
    // The slider is centred on pos: 200 − 200/2 = 100 for the track's left end and 100 + 10/2 =
    // 105 for its bottom.
    EXPECT_FLOAT_EQ(slider->GetTrack().x1, 100);
    EXPECT_FLOAT_EQ(slider->GetTrack().y2, 105);
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_FALSE(Read("L2", noSlider, gui::LuaToSlider));
    // The same non-table global is refused by the slider reader too.
    EXPECT_FALSE(Read("N", noSlider, gui::LuaToSlider));
}

TEST_F(WidgetReadersTest, ListsOfButtonsKeepTheDescriptionsThatRead) {
    // The middle description has no pulsed key, so it fails and is dropped. The list keeps the
    // other two in order.
    Run("M = { buttons = {"
        "  { inActiveName = 'a', activeName = 'b', pos = {1, 1}, size = {2, 2}, pulsed = true },"
        "  { inActiveName = 'c', activeName = 'd', pos = {3, 3}, size = {2, 2} },"
        "  { inActiveName = 'e', activeName = 'f', pos = {5, 5}, size = {2, 2}, pulsed = false } } }");
    std::vector<std::unique_ptr<gui::Button>> buttons;
    const int top = LuaGetTop(L);
    // M stays pushed while its field is read and is popped afterwards. The depth check then covers
    // both the push and the list reader.
    ASSERT_TRUE(PushLuaField(L, 0, "M"));
    using ButtonList = std::vector<std::unique_ptr<gui::Button>>;
    const bool ok = GetLuaField(L, -1, "buttons", buttons, [](lua_State* s, ButtonList& out) {
        // Inside the field reader, the buttons table is on top of the stack.
        return GetLuaObjectList(s, -1, out, gui::LuaToButton);
    });
    LuaPop(L, 1);
    EXPECT_EQ(LuaGetTop(L), top);
    ASSERT_TRUE(ok);
    ASSERT_EQ(buttons.size(), 2u);
    // Index 1 is the third description, because the refused one left no gap.
    EXPECT_EQ(buttons[1]->GetPosition(), Vector2(5, 5));
}

TEST_F(WidgetReadersTest, TheMiniViewButtonReaderFitsTheWorldsReaderSlot) {
    Run("MiniViewButton = { inActiveName = 'normal', activeName = 'hover', pos = {10, 10}, size = {20, 20},"
        " pulsed = false }\nBad = { inActiveName = 'normal' }");
    gui::GuiPartReaders readers;
    // The slot takes a state with the description on top and returns the widget, or null when it
    // cannot be read.
    readers.miniViewButton = gui::LuaToMiniViewButton;
    ASSERT_TRUE(PushLuaField(L, 0, "MiniViewButton"));
    auto mini = readers.miniViewButton(L);
    LuaPop(L, 1);
    ASSERT_NE(mini, nullptr);
    mini->Load(Resources(), nullptr, nullptr);
    mini->Update(Vector2(0, 0), 0.1f);
    mini->OnMouseDown(Vector2(0, 0));
    // The press is recorded and handed out by TakePressed.
    EXPECT_TRUE(mini->TakePressed());

    ASSERT_TRUE(PushLuaField(L, 0, "Bad"));
    // Bad lacks most keys, so the slot returns null. Bad itself is still on the stack and is
    // popped next.
    EXPECT_EQ(readers.miniViewButton(L), nullptr);
    LuaPop(L, 1);
}

} // namespace
