#pragma once
// One entry of the EyeSpy list: the text of an object to find, how many of it are still to find, its colour, and
// the flying words on their way to strike it.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class FlyingWord;

class EyeSpyString {
public:
    EyeSpyString(const std::wstring& text, const std::string& key, const ColorRGB& colour);
    ~EyeSpyString();
    EyeSpyString(const EyeSpyString&) = delete;
    EyeSpyString& operator=(const EyeSpyString&) = delete;

    // One fewer to find: at the last one the entry is done and takes `finalColour`.
    void CountDown(const ColorRGB& finalColour);
    // One more to find, added under `key`.
    void CountUp(const std::string& key);
    // Advances the words; each counts the entry down once, when it arrives, and is deleted once it has finished.
    void Update(float dt, const ColorRGB& finalColour);
    void RenderWords();
    bool IsDone() const { return m_done; }
    // Sends a word from `start` along the line from `mid` to `end`. False (nothing sent) when every one still to
    // find already has a word on its way.
    bool StartWord(const ISpyRemoveDesc& settings, const Vector2& start, const Vector2& mid, const Vector2& end);

    const std::wstring& GetShownText() const { return m_shown; }
    const std::wstring& GetBaseText() const { return m_base; }
    const std::vector<std::string>& GetKeys() const { return m_keys; }
    int GetCount() const { return m_count; }
    int GetWordCount() const { return static_cast<int>(m_words.size()); }

    ColorRGB colour;
    int colourMode = 0;
    Vector2 position;

private:
    struct Word {
        std::unique_ptr<FlyingWord> word;
        bool counted = false;
    };
    void RebuildShown();

    std::wstring m_shown;
    std::wstring m_base;
    std::vector<std::string> m_keys;
    bool m_done = false;
    int m_count = 1;
    std::vector<Word> m_words;
};

} // namespace gui
