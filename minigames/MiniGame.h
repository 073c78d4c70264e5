#pragma once
// The mini-game interface. A Layer owns one mini-game and drives it every frame: Update, then GetState; it
// draws it with Render and hands it the left button (presses while the game is not solved, every release).
// The Edit* operations serve a layout editor that is not part of the runtime; nothing here calls them, but every
// kind keeps them. The OnSpareInput*, SpareHook and SpareQuery slots keep the interface's slot order whole: no kind
// supplies them and nothing calls them. Each kind derives directly from MiniGame and keeps its own state value.

#include "common/ValueTypes.h"

#include <cstdint>
#include <string>

namespace minigames {

// What GetState returns.
enum MiniGameState : int {
    MINIGAME_PLAYING = 0,
    MINIGAME_SOLVED = 1,  // once reached, a kind stays here
    MINIGAME_SKIPPED = 2,
};

class MiniGame {
public:
    virtual ~MiniGame() = default;
    // The kind's settings in the settings-file form (see SettingsText.h).
    virtual std::string SaveSettings() = 0;
    // The kind's position in MiniGameTypeNames.
    virtual int GetType() = 0;
    virtual int GetState() = 0;
    virtual void Skip() = 0;
    virtual void Render() {}
    virtual void EditRender() { Render(); }
    // dt in seconds; the cursor in screen pixels.
    virtual void Update(float dt, const Vector2& cursor) = 0;
    virtual void EditUpdate(float /*dt*/, const Vector2& /*cursor*/) {}
    virtual void OnSpareInput1(std::int32_t /*value*/) {}
    virtual void OnLButtonDown(const Vector2& /*cursor*/) {}
    virtual void EditLButtonDown(const Vector2& /*cursor*/) {}
    virtual void OnLButtonUp(const Vector2& /*cursor*/) {}
    virtual void EditLButtonUp(const Vector2& /*cursor*/) {}
    virtual void OnAltButtonDown(const Vector2& /*cursor*/) {}
    virtual void OnSpareInput2(std::int32_t /*value*/) {}
    virtual void EditAltButtonDown(const Vector2& /*cursor*/) {}
    virtual void OnSpareInput3(std::int32_t /*value*/) {}
    // `key` is an engine (Windows virtual-key) code.
    virtual void EditKeyDown(int /*key*/) {}
    virtual void SpareHook() {}
    virtual bool SpareQuery() { return true; }
};

} // namespace minigames
