// The demo's options panel read from the built pack: a volume slider draws only its filled part and its knob, so
// the panel's picture must carry each slider's groove, and leave room between the track's end and its word.

#include "DemoDataFixture.h"
#include "support/ScreenPictures.h"

#include "luaVM/LuaReaders.h"

#include <string>

namespace {

// A point of a table of the description on top of the stack (a widget's "pos" or "size"), or (-1, -1).
Vector2 PointOf(lua_State* state, const char* widget, const char* key) {
    Vector2 point(-1, -1);
    lua_getfield(state, -1, widget);
    if (lua_istable(state, -1)) GetLuaField(state, -1, key, point);
    lua_pop(state, 1);
    return point;
}

} // namespace

TEST_F(DemoDataTest, EachVolumeSliderHasAGrooveAndRoomBeforeItsWord) {
    const std::unique_ptr<LuaVM> gui = LuaVM::CreateDataReader();
    std::string error;
    ASSERT_TRUE(gui->RunString(PackText("data/gui/gui.lua"), "data/gui/gui.lua", &error)) << error;
    lua_State* L = gui->GetState();
    lua_getglobal(L, "MenuGlobalOptions");
    ASSERT_TRUE(lua_istable(L, -1));
    const Picture panel = LoadPicture(DEMO_PACK_TREE "/data/gui/Menu/OptionsPanel.png");
    const Picture knob = LoadPicture(DEMO_PACK_TREE "/data/gui/Menu/SliderKnob.png");
    ASSERT_GT(panel.width, 0);
    ASSERT_GT(knob.width, 0);
    // The widgets' positions are relative to the menu's, and the panel's picture is drawn centred on its own.
    const Vector2 picture = PointOf(L, "picture", "pos");
    for (const char* slider : {"music", "effect"}) {
        SCOPED_TRACE(slider);
        const Vector2 pos = PointOf(L, slider, "pos"), size = PointOf(L, slider, "size");
        ASSERT_GT(size.x, 0.0f);
        // The track in the panel picture's pixels.
        const int left = static_cast<int>(pos.x - picture.x - size.x * 0.5f) + panel.width / 2;
        const int right = static_cast<int>(pos.x - picture.x + size.x * 0.5f) + panel.width / 2;
        const int top = static_cast<int>(pos.y - picture.y - size.y * 0.5f) + panel.height / 2;
        const int bottom = top + static_cast<int>(size.y);
        ASSERT_TRUE(panel.Contains(left, top) && panel.Contains(right + 60, bottom)) << "the track lies on the panel";

        // Along the track's middle, from end to end, the groove is darker than the paper just above the track.
        const int middle = (top + bottom) / 2;
        int bare = 0;
        for (int x = left + 2; x < right - 2; ++x)
            bare += Brightness(panel.At(x, middle)) + 150 > Brightness(panel.At(x, top - 3));
        EXPECT_EQ(bare, 0) << "points of the track without a groove under them";

        // The knob at the top value stands at the track's end less 0.4 of its width; its word begins well after.
        const float knobRight = static_cast<float>(right) - 0.4f * static_cast<float>(knob.width) +
                                static_cast<float>(knob.width) * 0.5f;
        // The word: the first ink right of the track, past the paper that follows the groove's end.
        const auto inked = [&](int x) {
            for (int y = top; y < bottom; ++y)
                if (Brightness(panel.At(x, y)) < 400) return true;
            return false;
        };
        int paper = right;
        while (paper < panel.width && inked(paper)) ++paper;
        int word = paper;
        while (word < panel.width && !inked(word)) ++word;
        ASSERT_LT(word, panel.width) << "the slider's word stands right of its track";
        EXPECT_GE(static_cast<float>(word) - knobRight, 20.0f) << "the knob at the top value nearly touches its word";
    }
    lua_pop(L, 1);
}
