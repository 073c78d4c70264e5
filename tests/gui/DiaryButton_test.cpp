/*
 * Tests gui::DiaryButton, its gui::DiaryLight, gui::MenuDekor, and the Lua readers that build
 * them. The fixture loads a separate panel resource file on first use and frees it in TearDown
 * before the base teardown runs. The button's book plays open and close sounds as the pointer
 * enters and leaves, takes presses only while it rests, and keeps its hit rectangle at a fixed
 * area position. The light cycles through its numbered pictures, and the readers fail unless every
 * key in the table has the right type.
 */
#include "gui/DiaryButton.h"

#include "gui/DiaryLight.h"
#include "gui/MenuDekor.h"
#include "luaVM/LuaVM.h"
#include "media/Sprite.h"
#include "tests/gui/WidgetTestSupport.h"

#include <lua.hpp>

namespace {

const Vector2 INSIDE(300, 400); // the hit rectangle is 40 x 40 about (300, 400)
const Vector2 OUTSIDE(10, 10);
constexpr float FRAME = 0.1f; // the book has 4 frames at 10 per second

class DiaryButtonTest : public WidgetTest {
protected:
    ResourceManager* Panel() {
        // Created on first use, so tests that never call Panel do not load the file.
        if (!panelResources) panelResources = std::make_unique<ResourceManager>("gui/fixtures/panel.res");
        return panelResources.get();
    }
    std::unique_ptr<gui::DiaryButton> Make(int lights = 3) {
        // The book is drawn at (310, 390), but its 40 x 40 hit rectangle is centred on INSIDE,
        // giving (280, 380) - (320, 420). The light has `lights` pictures drawn at (320, 380).
        auto button = std::make_unique<gui::DiaryButton>("book", Vector2(310, 390), Vector2(40, 40), INSIDE,
                                                         "light", lights, Vector2(320, 380));
        button->Load(Panel(), nullptr, nullptr);
        return button;
    }
    void TearDown() override {
        panelResources.reset();
        WidgetTest::TearDown();
    }
    std::unique_ptr<ResourceManager> panelResources;
};

} // namespace

// The book opens when the mouse comes over it and closes after it leaves, one run at a time; a press while it
// moves is ignored, and a click once it rests plays "openDiary.ogg".
TEST_F(DiaryButtonTest, BookOpensAndClosesAndTakesClicksOnlyAtRest) {
    auto button = Make();
    // Even a zero-time Update over the book starts it opening and plays the open sound.
    button->Update(&INSIDE, 0.0f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"diaryOpen.ogg"});
    button->OnMouseDown(&INSIDE);
    EXPECT_FALSE(button->IsPressed()) << "a press while the book opens is ignored";
    // Six frames of 0.1 s are more than the book's four frames, so it is at rest before the next
    // press.
    for (int i = 0; i < 6; ++i) button->Update(&INSIDE, FRAME);
    button->OnMouseDown(&INSIDE);
    EXPECT_TRUE(button->IsPressed());
    button->Update(&INSIDE, FRAME);
    EXPECT_TRUE(button->OnMouseUp(&INSIDE));
    EXPECT_EQ(Sounds().back(), "openDiary.ogg");
    // The click was taken by the first release, so a second release returns false.
    EXPECT_FALSE(button->OnMouseUp(&INSIDE));

    listener.heard.clear();
    // The first frame away starts the close and its sound. The six frames after it finish the
    // close without another sound.
    button->Update(&OUTSIDE, FRAME);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"diaryClose.ogg"});
    for (int i = 0; i < 6; ++i) button->Update(&OUTSIDE, FRAME);
    EXPECT_EQ(Sounds().size(), 1u) << "a closed book stays closed";
    Rect rect;
    button->GetRect(&rect);
    EXPECT_FLOAT_EQ(rect.x1, 280.0f);
    const Vector2 delta(5, 5);
    button->Move(&delta);
    button->GetRect(&rect);
    EXPECT_FLOAT_EQ(rect.x1, 280.0f) << "moving shifts the book, not its rectangle";
}

// The light fades its first picture in, then cross-fades to a different one each period; a light of one picture
// fades in and holds; a light of none shows nothing. Starting twice keeps the running light; the click ends it.
TEST_F(DiaryButtonTest, LightCrossFadesDifferentPicturesAndCopesWithFewPictures) {
    auto button = Make(3);
    button->StartLight();
    gui::DiaryLight* light = button->GetLight();
    ASSERT_NE(light, nullptr);
    // A second start keeps the running light object rather than making a new one.
    button->StartLight();
    EXPECT_EQ(button->GetLight(), light);
    // Sixty steps of 0.25 s cover 15 s. Every step spent cross-fading has a next picture different
    // from the current one.
    for (int i = 0; i < 60; ++i) {
        light->Update(0.25f);
        if (light->GetMode() == gui::DiaryLight::CROSS_FADE) {
            EXPECT_NE(light->GetNext(), light->GetCurrent());
        }
    }
    EXPECT_EQ(light->GetMode(), gui::DiaryLight::CROSS_FADE);

    const struct {
        int count;
        int finalMode;
        std::size_t quads;
    } cases[] = {{1, gui::DiaryLight::HOLD, 1}, {0, gui::DiaryLight::FADE_IN, 0}, {-5, gui::DiaryLight::FADE_IN, 0}};
    for (const auto& c : cases) {
        gui::DiaryLight few(Panel(), "light", c.count, Vector2(10, 10));
        for (int i = 0; i < 10; ++i) few.Update(0.25f);
        EXPECT_EQ(few.GetMode(), c.finalMode) << c.count;
        const auto drawn = Drawn([&] { few.Render(); });
        ASSERT_EQ(drawn.size(), c.quads) << c.count;
        if (c.quads) {
            // After 2.5 s the single picture has fully faded in.
            EXPECT_EQ(Alpha(drawn[0].quad), 255u);
        }
    }
    button->EndLight();
    EXPECT_FALSE(button->HasLight());
}

TEST_F(DiaryButtonTest, DecorationShowsItsLookByStateAndNeverTakesAPress) {
    gui::MenuDekor dekor("dekor", "dekorBroken", Vector2(50, 60));
    dekor.Load(Panel(), nullptr, nullptr);
    EXPECT_FALSE(dekor.ownsSprites);
    const struct {
        int state;
        float width; // 0: nothing drawn
    } cases[] = {{0, 40}, {1, 44}, {2, 0}, {0, 40}};
    for (const auto& c : cases) {
        dekor.SetState(c.state);
        const auto drawn = Drawn([&] { dekor.Render(); });
        ASSERT_EQ(drawn.size(), c.width > 0 ? 1u : 0u);
        if (c.width > 0) {
            EXPECT_FLOAT_EQ(Width(drawn[0].quad), c.width);
        }
    }
    Rect rect;
    dekor.GetRect(&rect);
    // A decoration has no hit rectangle, so the rect stays clean.
    EXPECT_TRUE(rect.clean);
    // Without resources it loads its own files and frees them with itself.
    gui::MenuDekor own(NORMAL_FILE, HOVER_FILE, Vector2(50, 60));
    own.Load(nullptr, nullptr, nullptr);
    EXPECT_TRUE(own.ownsSprites);
    EXPECT_EQ(Drawn([&] { own.Render(); }).size(), 1u);
}

TEST_F(DiaryButtonTest, ReadersNeedEveryKey) {
    LuaVM vm(false);
    lua_State* L = vm.GetState();
    std::string error;
    // Both tables list every key the readers need, with the right types.
    ASSERT_TRUE(vm.RunString("diary = { animation = 'book', size = {40, 40}, areaPos = {300, 400}, pos = {1, 2}, "
                             "texLight = 'light', numTex = 3, lightPos = {5, 6} }\n"
                             "dekor = { normal = 'a', broken = 'b', pos = {1, 2} }",
                             "panel", &error))
        << error;
    lua_getglobal(L, "diary");
    std::unique_ptr<gui::DiaryButton> diary;
    ASSERT_TRUE(gui::LuaToDiaryButton(L, diary));
    Rect rect;
    diary->GetRect(&rect);
    // The rectangle comes from areaPos and size (400 - 40/2 = 380), while the position comes from
    // pos.
    EXPECT_FLOAT_EQ(rect.y1, 380.0f);
    EXPECT_FLOAT_EQ(diary->GetPosition().x, 1.0f);
    lua_pushstring(L, "many");
    // Turning numTex into a string must make the reader fail and leave the pointer null.
    lua_setfield(L, -2, "numTex");
    diary.reset();
    EXPECT_FALSE(gui::LuaToDiaryButton(L, diary));
    EXPECT_EQ(diary, nullptr);
    lua_pop(L, 1);
    lua_getglobal(L, "dekor");
    std::unique_ptr<gui::MenuDekor> dekor;
    EXPECT_TRUE(gui::LuaToMenuDekor(L, dekor));
    lua_pushnil(L);
    // Removing the broken picture name must make the decoration reader fail.
    lua_setfield(L, -2, "broken");
    dekor.reset();
    EXPECT_FALSE(gui::LuaToMenuDekor(L, dekor));
    lua_pop(L, 1);
}
