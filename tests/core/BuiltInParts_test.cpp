/*
 * Checks that RegisterBuiltInGuiParts fills every reader slot, including each menu id, and that
 * one of these readers builds a piece from a Lua table on the stack.
 */
#include "core/BuiltInParts.h"

#include "common/MenuId.h"
#include "scene/GameParts.h"
#include "luaVM/LuaVM.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

class BuiltInPartsTest : public RecordingEngineTest {
protected:
    void SetUp() override {
        RecordingEngineTest::SetUp();
        // The readers are global. They are saved and emptied here and restored in TearDown, so
        // other tests never see what this test registers.
        m_saved = gui::GetGuiPartReaders();
        gui::SetGuiPartReaders({});
    }
    void TearDown() override {
        gui::SetGuiPartReaders(m_saved);
        RecordingEngineTest::TearDown();
    }

private:
    gui::GuiPartReaders m_saved;
};

} // namespace

// The slots this program has pieces for are filled, and each builds its piece from a description table.
TEST_F(BuiltInPartsTest, FillsTheSlotsOfTheBuiltPieces) {
    gui::RegisterBuiltInGuiParts();
    const gui::GuiPartReaders& readers = gui::GetGuiPartReaders();
    ASSERT_TRUE(readers.miniViewButton);
    EXPECT_TRUE(readers.tipPopup);
    EXPECT_TRUE(readers.eyeSpyCompleteWnd);
    EXPECT_TRUE(readers.tutorialCursor);
    EXPECT_TRUE(readers.gamePlayMenu);
    EXPECT_TRUE(readers.hintProc);
    EXPECT_TRUE(readers.intro);
    EXPECT_TRUE(readers.comicsStrings);
    EXPECT_TRUE(readers.dialogBalloon);
    EXPECT_TRUE(readers.panelSlide);
    EXPECT_TRUE(readers.inGameCurtain);
    EXPECT_TRUE(readers.finalCurtain);
    EXPECT_TRUE(readers.mainMenu);
    // Covers every menu id from 0 to MENU_COUNT - 1.
    for (int id = 0; id < MENU_COUNT; ++id) EXPECT_TRUE(readers.menus[id]) << "menu " << id;

    LuaVM vm(false);
    std::string error;
    ASSERT_TRUE(vm.RunString("MiniViewButton = { inActiveName = 'a', activeName = 'b', pos = {70, 90}, "
                             "size = {64, 64}, pulsed = false }",
                             "gui", &error))
        << error;
    // Pushes the table the script defined, so the reader finds it at index -1. The pop afterwards
    // leaves the stack as it was.
    lua_getglobal(vm.GetState(), "MiniViewButton");
    EXPECT_NE(readers.miniViewButton(vm.GetState()), nullptr);
    lua_pop(vm.GetState(), 1);
}
