#pragma once
// The pieces of the anagram mini-game: a word whose letters are shown scrambled, and one letter of it. Letters
// are exchanged two at a time by clicks; exchanged letters turn about their common midpoint to their new places.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class Sprite;

namespace minigames {

// What the game tells its letters every frame: their size and colours, and the time since the last selection.
struct AnagramLook {
    float letterSize = 0.0f;          // pixels: drawing scale and hit square of every letter
    ColorRGB rest{1, 1, 1, 1};        // a letter at rest
    ColorRGB highlighted{1, 1, 1, 1}; // under the cursor, selected or in the picked word
    ColorRGB exchangeable{1, 1, 1, 1}; // in a word that is spelled right and may change places
    float elapsed = 0.0f;             // seconds since the last selection
    float turnSpeed = DEFAULT_TURN_SPEED; // radians per second of an exchange's swing about its midpoint

    static constexpr float DEFAULT_TURN_SPEED = 0.4f;
};

class AnagramLetter {
public:
    // `tilt` in degrees; `font` (not owned, may be null) must outlive the letter.
    AnagramLetter(wchar_t character, bool fixed, float tilt, Font* font);

    // Puts the letter at `position` at once, with no move in progress.
    void Place(const Vector2& position);
    // Starts a move to `target`: turning (exchanges) swings about the midpoint, plain moves (new layouts) glide.
    void StartMove(const Vector2& target, bool turning);
    void Update(float dt, const Vector2& cursor, const AnagramLook& look, bool exchangeable, bool highlighted,
                bool pulsing);
    // The tile (when given) and the character, centred on the letter's position.
    void Render(Sprite* tile, Engine* engine) const;
    // The letter's square of side `scale` centred on its position, where the character is drawn.
    bool HitTest(const Vector2& cursor) const;

    wchar_t GetCharacter() const { return m_character; }
    bool IsFixed() const { return m_fixed; }
    bool IsMoving() const { return m_moving; }
    const Vector2& GetPosition() const { return m_position; }
    // Where the letter rests once its move ends (its position when it is not moving).
    const Vector2& GetTarget() const { return m_target; }
    const ColorRGB& GetColor() const { return m_color; }
    float GetScale() const { return m_scale; }
    float GetTilt() const { return m_tilt; }

private:
    wchar_t m_character;
    Vector2 m_position;
    Vector2 m_target;
    Vector2 m_midpoint;
    float m_turnLeft = 0.0f; // radians of the swing still to go: half a turn from the start of an exchange
    bool m_moving = false;
    bool m_turning = false;
    ColorRGB m_color{1, 1, 1, 1};
    float m_scale = 0.0f;
    float m_tilt = 0.0f; // degrees
    bool m_fixed;
    Font* m_font;
};

class AnagramWord {
public:
    // The word must read `text`; `fixed` marks letters that the scrambling leaves in place (one mark per
    // character of `text`; missing marks count as not fixed). With `shuffleLetters` and two letters or more the
    // letters start scrambled; with `tiltLetters` each gets a random tilt of -20 to 20 degrees.
    AnagramWord(const std::wstring& text, const std::vector<bool>& fixed, bool shuffleLetters, bool tiltLetters,
                Font* font);

    // What a click did to this word.
    enum class Click {
        NONE,            // no letter of the word under the cursor
        LETTER_SELECTED, // a letter became selected
        LETTER_DONE,     // the selection ended, or two letters exchanged places
        WORD,            // the word was clicked as a whole (word mode)
    };
    // Clears the selection, then handles a click on one of its letters. In `wordMode` (words change places and
    // this one is spelled right) the click only reports WORD; otherwise it selects or exchanges letters.
    Click OnClick(const Vector2& cursor, bool wordMode);
    // `picked`: this word is picked for a word exchange; `wordsExchange`: spelled-right words may change places.
    void Update(float dt, const Vector2& cursor, const AnagramLook& look, bool picked, bool wordsExchange);
    void Render(Sprite* tile, Engine* engine) const;
    // Sends the letters to their places for a word whose left edge is at `left` on the row through `y`.
    void Layout(float left, float y, float letterSize, bool move);

    const std::wstring& GetText() const { return m_text; }
    // The characters of the letters in their current order.
    std::wstring GetShown() const;
    bool IsSpelledRight() const { return GetShown() == m_text; }
    bool HasMovingLetter() const;
    bool IsLetterSelected() const { return m_letterSelected; }
    // Whether the latest Update was told that this word is picked for a word exchange.
    bool IsPicked() const { return m_picked; }
    const std::vector<std::unique_ptr<AnagramLetter>>& GetLetters() const { return m_letters; }

private:
    std::wstring m_text;
    std::vector<std::unique_ptr<AnagramLetter>> m_letters;
    std::size_t m_selected = 0;
    bool m_letterSelected = false;
    bool m_picked = false;
    EngineRef m_engine;
};

} // namespace minigames
