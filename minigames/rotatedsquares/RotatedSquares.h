#pragma once
// The rotated-squares mini-game: picture squares lie on a grid over a field of typed cells; a button between
// four squares turns them one place around it. The field is compared square by square after every click, and
// the game is solved while every covered cell carries its square's type. Cells of type 1 are windows that light
// with a looped particle effect when a square of type 1 comes to rest on them.

#include "minigames/MiniGame.h"
#include "minigames/rotatedsquares/RotatedSquaresPieces.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class StringTable;

namespace minigames {

class ModeRotatedSquare : public MiniGame {
public:
    // Reads every setting from `settings` and shuffles the squares by random turns. The font and the string
    // table are not used.
    ModeRotatedSquare(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeRotatedSquare() override;
    ModeRotatedSquare(const ModeRotatedSquare&) = delete;
    ModeRotatedSquare& operator=(const ModeRotatedSquare&) = delete;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override { Update(dt, cursor); }
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override { OnLButtonDown(cursor); }
    void EditKeyDown(int key) override;

    // ---- read by tests ----
    const std::vector<std::unique_ptr<TurnSquare>>& GetField() const { return m_field; }
    const std::vector<std::unique_ptr<TurnSquare>>& GetSquares() const { return m_squares; }
    const std::vector<std::unique_ptr<TurnButton>>& GetButtons() const { return m_buttons; }
    bool IsCheckPending() const { return m_checkPending; }
    int GetNumberOfLines() const { return m_numberOfLines; }
    int GetNumberOfColumns() const { return m_numberOfColumns; }
    float GetSqSize() const { return m_sqSize; }

private:
    void ReadSettings(LuaVM& settings);
    // The non-owning square list every button turns from.
    std::vector<TurnSquare*> SquarePointers() const;
    // 256 random turns of working buttons, without animation.
    void Shuffle();
    // Compares every covered field cell with the square on it and lights or darkens the windows.
    void CheckField();
    // The layout editor's fresh grid of numberOfLines x numberOfColumns blank squares and cells, with a button
    // at every inner corner.
    void Rebuild();
    void ShiftAll(const Vector2& delta);

    std::vector<std::unique_ptr<TurnSquare>> m_field;
    std::vector<std::unique_ptr<TurnSquare>> m_squares;
    std::vector<std::unique_ptr<TurnButton>> m_buttons;
    std::unique_ptr<ResourceManager> m_resources;
    int m_state = MINIGAME_PLAYING;
    std::string m_resourcePath;
    int m_numberOfLines = 4;
    int m_numberOfColumns = 4;
    float m_sqSize = 128.0f;
    bool m_checkPending = false;
    std::string m_turnSound;
    std::string m_windowTrueSound;
    std::string m_windowTrueEffect;
    EngineRef m_engine;
};

// The factory's maker for "RotatedSquares".
std::unique_ptr<MiniGame> MakeRotatedSquaresGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
