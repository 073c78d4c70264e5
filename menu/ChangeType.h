#pragma once
// The game-type question (menu id 10): two picture buttons, casual (type 1) and expert (type 2), each with a
// caption word-wrapped in a box below it. Answering sets the current player's game type and starts play. The
// positions in the description are screen positions, so the menu is never moved.

#include "menu/IMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace gui {
class Button;
} // namespace gui

namespace menu {

class ChangeType : public IMenu {
public:
    static constexpr int CASUAL_ID = 1;
    static constexpr int EXPERT_ID = 2;
    // Captions start at text size / GLYPH_BASE and shrink in steps of 0.01 until the longer one fits its box.
    static constexpr float GLYPH_BASE = 32.0f;

    // Takes ownership of both buttons (a null one is left out) and puts them in cross-fade mode with
    // `fadeSeconds`. `casualPos.x`, `expertPos.x` are the caption boxes' centres in x, `boxPos.y` both in y.
    ChangeType(std::unique_ptr<gui::Button> casual, std::unique_ptr<gui::Button> expert, const Vector2& casualPos,
               const Vector2& expertPos, const Vector2& boxSize, const Vector2& boxPos, const ColorRGB& color,
               float textSize, std::string casualKey, std::string expertKey, float fadeSeconds);
    ~ChangeType() override;

    // Stores manager, font and string table (not owned), loads the widgets and fits the captions.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    // A running animation is dropped and the new one starts at once.
    void Open(float seconds) override;
    void Close(float seconds) override;
    // The description gives screen positions: nothing moves.
    void Move(const Vector2& delta) override { (void)delta; }

    // Looks both captions up and, when both exist, finds the one font scale at which the longer fits its box.
    void LayoutCaptions();

    float GetCaptionScale() const { return m_captionScale; }
    const std::wstring& GetCasualCaption() const { return m_casualCaption; }
    const std::wstring& GetExpertCaption() const { return m_expertCaption; }

    // What the answers call; the game's actions unless a test replaces them.
    void SetActions(std::function<void(int)> setGameType, std::function<void()> playGame) {
        m_setGameType = std::move(setGameType);
        m_playGame = std::move(playGame);
    }

protected:
    void RenderItems() override;
    void OnItemClicked(gui::IGuiItem& item) override;

private:
    void RenderCaption(const std::wstring& caption, float centreX);

    Font* m_font = nullptr;
    StringTable* m_strings = nullptr;
    Vector2 m_casualPos;
    Vector2 m_expertPos;
    Vector2 m_boxSize;
    Vector2 m_boxPos;
    ColorRGB m_color;
    // Text size / GLYPH_BASE, bounded: where the fit starts, and the scale of a lone caption.
    float m_startScale;
    float m_captionScale = 0.0f;
    std::wstring m_casualCaption;
    std::wstring m_expertCaption;
    std::string m_casualKey;
    std::string m_expertKey;
    std::function<void(int)> m_setGameType;
    std::function<void()> m_playGame;
};

} // namespace menu
