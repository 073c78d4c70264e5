#pragma once
// The lens mini-game ("Leanse"): a frame with a magnifying lens slides over a small photo while a direction
// button is held; the puzzle is solved once the frame's view covers a target point.

#include "minigames/lens/LensPieces.h"
#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class Sprite;
class StringTable;

namespace minigames {

class Leanse : public MiniGame {
public:
    // Reads every setting from `settings` before it returns; the font and string table are not used.
    Leanse(LuaVM& settings, Font* font, StringTable* strings);
    ~Leanse() override;

    std::string SaveSettings() override;
    int GetType() override;
    int GetState() override { return m_state; }
    // The lens puzzle cannot be skipped.
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;

    // Moves the frame by `step` pixels unless that would carry its centre beyond its bounds.
    void MoveFrame(const Vector2& step);

    const LeanseFrame* GetFrame() const { return m_frame.get(); }
    const std::vector<std::unique_ptr<LeanseButton>>& GetButtons() const { return m_buttons; }
    float GetSpeed() const { return m_speed; }

private:
    void ReadSettings(LuaVM& settings);
    void RenderFrame();

    std::unique_ptr<ResourceManager> m_resources;
    Sprite* m_fotoSmall = nullptr; // the resource manager's
    Sprite* m_fotoBig = nullptr;   // the resource manager's
    std::unique_ptr<LeanseFrame> m_frame;
    std::string m_resourcePath, m_buttonName, m_rollName, m_linkName, m_frameName, m_leanseName, m_fotoSmallName,
        m_fotoBigName;
    Vector2 m_fotoPos, m_frameSize, m_deltaFieldLeft, m_deltaFieldRight, m_deltaFrame, m_completePoint;
    float m_speed = 15.0f;
    int m_state = MINIGAME_PLAYING;
    std::vector<std::unique_ptr<LeanseButton>> m_buttons;
    LeanseButton* m_dragged = nullptr; // the button picked in layout editing
    Vector2 m_lastCursor;
};

// The maker that the factory calls for "Leanse".
std::unique_ptr<MiniGame> MakeLensGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
