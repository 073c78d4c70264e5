#pragma once
// The arrangement board's tests: a board built from a settings text on the recording engine, and the frames of
// the layer's order (the update, then the button) at the board's frame time.

#include "minigames/channels/Channels.h"

#include "luaVM/LuaVM.h"
#include "support/ActionRecorder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class ChannelsBoardTest : public RecordingEngineTest {
protected:
    explicit ChannelsBoardTest(float frameTime = 1.0f / 30.0f) : m_frameTime(frameTime) {}

    template <typename Kind = minigames::ModeChannels>
    std::unique_ptr<Kind> Build(const std::string& text) {
        LuaVM vm(false);
        EXPECT_TRUE(vm.RunString(text, "settings"));
        return std::make_unique<Kind>(vm, nullptr, nullptr);
    }
    void Frame(minigames::ChannelsBoard& board, const Vector2& cursor) const { board.Update(m_frameTime, cursor); }

    ActionRecorder listener;

private:
    float m_frameTime;
};
