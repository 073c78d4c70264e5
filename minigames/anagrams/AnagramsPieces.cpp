/*
 * Makes the pieces of the anagram puzzle. An AnagramWord owns its letters in the order they are
 * shown, scrambles them when it is built, turns clicks into letter selections and exchanges, and
 * gives each letter its colour and pulse flags on every update. An AnagramLetter travels from its
 * position to its target, either swinging half a turn about the midpoint or gliding, and draws its
 * tile and character with the shared font.
 */
#include "minigames/anagrams/AnagramsPieces.h"

#include "media/Font.h"
#include "media/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace minigames {

namespace {

constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
constexpr float HALF_TURN = 3.14159265f;
constexpr float TURN_END = 4.0f;        // pixels: closer than this, a turning letter glides the rest
// A letter 100 pixels away moves 2 pixels on this update and 1.96 on the next, so a glide slows as
// it closes in.
constexpr float GLIDE_SHARE = 0.02f;    // share of the remaining distance per update
constexpr float ARRIVED = 0.5f;         // pixels: closer than this, the letter is put on its target
constexpr float MAX_TILT = 20.0f;       // degrees

} // namespace

// ---- AnagramLetter ----

AnagramLetter::AnagramLetter(wchar_t character, bool fixed, float tilt, Font* font)
    : m_character(character), m_tilt(tilt), m_fixed(fixed), m_font(font) {}

void AnagramLetter::Place(const Vector2& position) {
    m_position = position;
    m_target = position;
    m_moving = false;
}

// The midpoint is taken from where the letter is now, so a letter still moving starts its swing
// from there.
void AnagramLetter::StartMove(const Vector2& target, bool turning) {
    m_target = target;
    m_midpoint = (m_position + target) * 0.5f;
    // The target lies opposite the position about the midpoint: the swing is half a turn.
    m_turnLeft = HALF_TURN;
    m_turning = turning;
    m_moving = true;
}

bool AnagramLetter::HitTest(const Vector2& cursor) const {
    Rect square;
    square.SetCentreSize(m_position, m_scale, m_scale);
    return square.TestPoint(cursor);
}

void AnagramLetter::Update(float dt, const Vector2& cursor, const AnagramLook& look, bool exchangeable,
                           bool highlighted, bool pulsing) {
    if (m_moving) {
        if (m_turning && (m_target - m_position).Length() > TURN_END) {
            // Never past the target: a long frame or a quick swing would otherwise carry the letter round the
            // circle again and again.
            const float step = std::min(std::max(dt * look.turnSpeed, 0.0f), m_turnLeft);
            m_turnLeft -= step;
            m_position.RotateAround(step, m_midpoint);
            if (m_turnLeft <= 0.0f) m_position = m_target;
        } else {
            // Layout moves, and the last 4 pixels of a swing, close 2% of the remaining distance
            // on each update.
            m_position += (m_target - m_position) * GLIDE_SHARE;
        }
        if ((m_target - m_position).Length() < ARRIVED) {
            m_position = m_target;
            m_moving = false;
        }
    }
    m_scale = look.letterSize;
    m_color = HitTest(cursor) ? look.highlighted : look.rest;
    if (highlighted) {
        m_color = look.highlighted;
    } else if (exchangeable) {
        m_color = look.exchangeable;
    }
    // The factor runs from 1.0 to 1.3 times the letter size; at an elapsed time of 0 the sine is
    // about -1, so a pulse starts from the normal size.
    if (pulsing) m_scale = (std::sin(look.elapsed / 200.0f - 1.57f) * 0.15f + 1.15f) * look.letterSize;
}

void AnagramLetter::Render(Sprite* tile, Engine* engine) const {
    if (tile) tile->Render(m_position.x, m_position.y);
    if (!m_font) return;
    // Saved and put back because one font draws every letter.
    const float oldScale = m_font->GetScale();
    const std::uint32_t oldColor = m_font->GetColor();
    // The character is drawn `scale` pixels tall, centred on the letter's position.
    const float lineHeight = m_font->GetHeight();
    // With a line height of 32 and a letter size of 48 the scale is 1.5; a height of 0 takes the
    // letter size itself as the scale.
    const float fontScale = lineHeight > 0.0f ? m_scale / lineHeight : m_scale;
    m_font->SetScale(fontScale);
    m_font->SetColor(m_color.GetHWColor());
    const bool tilted = m_tilt != 0.0f && engine;
    if (tilted) engine->Gfx_SetTransform(m_position.x, m_position.y, 0, 0, m_tilt * DEG_TO_RAD, 0, 0);
    const wchar_t text[2] = {m_character, L'\0'};
    // Raising the text by half its scaled height, 24 pixels in that example, centres the character
    // on the position.
    m_font->Render(m_position.x, m_position.y - lineHeight * fontScale * 0.5f, Font::ALIGN_CENTER, text);
    if (tilted) engine->Gfx_SetTransform(0, 0, 0, 0, 0, 0, 0);
    m_font->SetScale(oldScale);
    m_font->SetColor(oldColor);
}

// ---- AnagramWord ----

AnagramWord::AnagramWord(const std::wstring& text, const std::vector<bool>& fixed, bool shuffleLetters,
                         bool tiltLetters, Font* font)
    : m_text(text) {
    const int count = static_cast<int>(text.size());
    std::wstring shown = text;
    auto isFixed = [&fixed](int i) { return static_cast<std::size_t>(i) < fixed.size() && fixed[i]; };
    // A swap is skipped when either place is fixed, so a fixed letter stays where the phrase has
    // it and its mark, taken by position, stays right; a one-letter word is never scrambled.
    if (shuffleLetters && count >= 2) {
        for (int n = 0; n < count; ++n) {
            const int a = m_engine->Random_Int(0, count - 1);
            const int b = m_engine->Random_Int(0, count - 1);
            if (!isFixed(a) && !isFixed(b)) std::swap(shown[a], shown[b]);
        }
    }
    for (int i = 0; i < count; ++i) {
        const float tilt = tiltLetters ? m_engine->Random_Float(-MAX_TILT, MAX_TILT) : 0.0f;
        m_letters.push_back(std::make_unique<AnagramLetter>(shown[i], isFixed(i), tilt, font));
    }
}

std::wstring AnagramWord::GetShown() const {
    std::wstring shown;
    for (const auto& letter : m_letters) shown += letter->GetCharacter();
    return shown;
}

bool AnagramWord::HasMovingLetter() const {
    for (const auto& letter : m_letters)
        if (letter->IsMoving()) return true;
    return false;
}

AnagramWord::Click AnagramWord::OnClick(const Vector2& cursor, bool wordMode) {
    // Every click clears the selection first, so a click off the word, or on the selected letter
    // again, leaves nothing selected.
    const bool hadSelection = m_letterSelected;
    m_letterSelected = false;
    std::size_t hit = 0;
    while (hit < m_letters.size() && !m_letters[hit]->HitTest(cursor)) ++hit;
    if (hit == m_letters.size()) return Click::NONE;
    if (wordMode) return Click::WORD;
    if (!hadSelection) {
        m_selected = hit;
        m_letterSelected = true;
        return Click::LETTER_SELECTED;
    }
    if (hit != m_selected) {
        // The two letters change places in the word and swing about their midpoint to their new places.
        AnagramLetter& first = *m_letters[m_selected];
        AnagramLetter& second = *m_letters[hit];
        // Targets are used rather than positions, so a letter still moving is exchanged by its
        // resting place; the first target is saved before StartMove overwrites it.
        const Vector2 firstPlace = first.GetTarget();
        first.StartMove(second.GetTarget(), true);
        second.StartMove(firstPlace, true);
        // Swapping the pointers keeps m_letters in the order shown, which GetShown reads.
        std::swap(m_letters[m_selected], m_letters[hit]);
    }
    return Click::LETTER_DONE;
}

void AnagramWord::Update(float dt, const Vector2& cursor, const AnagramLook& look, bool picked, bool wordsExchange) {
    m_picked = picked;
    const bool exchangeable = wordsExchange && IsSpelledRight();
    bool cursorOnWord = false;
    for (const auto& letter : m_letters) cursorOnWord = cursorOnWord || letter->HitTest(cursor);
    for (std::size_t i = 0; i < m_letters.size(); ++i) {
        AnagramLetter& letter = *m_letters[i];
        // A selected letter, or every letter of the picked word, is highlighted and pulses; an
        // exchangeable word takes the highlight colour on all its letters while the cursor is over
        // any one of them.
        if ((m_letterSelected && i == m_selected) || picked) {
            letter.Update(dt, cursor, look, false, true, true);
        } else if (exchangeable) {
            letter.Update(dt, cursor, look, true, cursorOnWord, false);
        } else {
            letter.Update(dt, cursor, look, false, false, false);
        }
    }
}

void AnagramWord::Render(Sprite* tile, Engine* engine) const {
    for (const auto& letter : m_letters) letter->Render(tile, engine);
}

void AnagramWord::Layout(float left, float y, float letterSize, bool move) {
    for (std::size_t i = 0; i < m_letters.size(); ++i) {
        // Letter i is centred at left + size x (i + 0.5), so 3 letters of size 40 starting from
        // 340 stand at 360, 400 and 440.
        const Vector2 place(left + letterSize * (static_cast<float>(i) + 0.5f), y);
        if (move) {
            m_letters[i]->StartMove(place, false);
        } else {
            m_letters[i]->Place(place);
        }
    }
}

} // namespace minigames
