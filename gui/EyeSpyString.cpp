/*
 * Keeps one list entry's shown text and count in step: the text carries an " x N" suffix while
 * more than one is left, each flying word counts the entry down once on arrival, and a word is
 * dropped only after its effects have played out.
 */
#include "gui/EyeSpyString.h"

#include "gui/FlyingWord.h"

#include <algorithm>

namespace gui {

EyeSpyString::EyeSpyString(const std::wstring& text, const std::string& key, const ColorRGB& startColour)
    : colour(startColour), m_shown(text), m_base(text), m_keys{key} {}

EyeSpyString::~EyeSpyString() = default;

void EyeSpyString::RebuildShown() {
    // For example, base "Key" with count 3 shows "Key x 3"; at count 1 it shows just "Key".
    m_shown = m_count > 1 ? m_base + L" x " + std::to_wstring(m_count) : m_base;
}

void EyeSpyString::CountDown(const ColorRGB& finalColour) {
    if (m_count <= 1) {
        m_done = true;
        colour = finalColour;
        return;
    }
    --m_count;
    RebuildShown();
}

void EyeSpyString::CountUp(const std::string& key) {
    ++m_count;
    RebuildShown();
    m_keys.push_back(key);
}

bool EyeSpyString::StartWord(const ISpyRemoveDesc& settings, const Vector2& start, const Vector2& mid,
                             const Vector2& end) {
    // Words not yet counted are pending, so with count 2 and two words in flight a third is
    // refused.
    const int pending = static_cast<int>(
        std::count_if(m_words.begin(), m_words.end(), [](const Word& w) { return !w.counted; }));
    if (m_done || pending >= m_count) return false;
    m_words.push_back(Word{std::make_unique<FlyingWord>(settings, start, mid, end), false});
    return true;
}

void EyeSpyString::Update(float dt, const ColorRGB& finalColour) {
    for (Word& w : m_words) {
        w.word->Update(dt);
        if (w.word->HasArrived() && !w.counted) {
            w.counted = true;
            CountDown(finalColour);
        }
    }
    // Removal runs after the loop, so a word that arrives and finishes in the same frame has
    // already counted down.
    m_words.erase(std::remove_if(m_words.begin(), m_words.end(), [](const Word& w) { return w.word->IsFinished(); }),
                  m_words.end());
}

void EyeSpyString::RenderWords() {
    for (Word& w : m_words) w.word->RenderEffects();
}

} // namespace gui
