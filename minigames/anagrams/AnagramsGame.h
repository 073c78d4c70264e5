#pragma once
// The anagram mini-game ("Anagrams"): a phrase from the string table is cut into words whose letters are shown
// scrambled; the player repairs each word by exchanging letters two at a time with clicks, and, when words are
// shuffled too, puts the repaired words back in phrase order by exchanging whole words. The puzzle is solved
// when every word is spelled right, no letter moves any more and the words stand in phrase order.
//
// A settings file gives the kind its phrase through keys of this kind's own: "Phrase" (the string-table key of
// the phrase), "Field" ({x1, y1, x2, y2}), "LetterSize", "RestColor", "HighlightColor", "ExchangeColor", "Tile"
// (a sprite of the kind's "ResourcePath") and the options "ShuffleLetters", "ShuffleWords" and "TiltLetters".
// A file without "Phrase" gives it nothing: it then holds no words, writes no settings text and is solved at its
// first update. A host may also set the word machinery up through the Set* operations below.

#include "minigames/anagrams/AnagramsPieces.h"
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

class ModeAnagrams : public MiniGame {
public:
    static constexpr int TYPE = 0;

    // Keeps the font and the string table (not owned; both must outlive the game) and reads the phrase's keys.
    ModeAnagrams(LuaVM& settings, Font* font, StringTable* strings);
    ~ModeAnagrams() override;

    // The settings text of a game with a phrase; empty for a game without one.
    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return m_state; }
    void Skip() override { m_state = MINIGAME_SKIPPED; }
    void Render() override;
    void Update(float dt, const Vector2& cursor) override;
    void OnLButtonUp(const Vector2& cursor) override;

    // ---- setting up a phrase (all of it before SetPhrase, which lays the words out) ----
    // The area the words are laid out in: two opposite corners.
    void SetField(const Rect& field) { m_field = field; }
    // Pixels: the side of every letter, the gap between words and the margin above and below the rows.
    void SetLetterSize(float size) { m_look.letterSize = size; }
    // Radians per second of the swing that carries two exchanged letters to each other's places.
    void SetTurnSpeed(float speed) { m_look.turnSpeed = speed; }
    void SetColors(const ColorRGB& rest, const ColorRGB& highlighted, const ColorRGB& exchangeable);
    // Drawn under every letter; not owned, must outlive the game (null: none).
    void SetTileSprite(Sprite* tile) { m_tile = tile; }
    void SetOptions(bool shuffleLetters, bool shuffleWords, bool tiltLetters);
    // Loads the phrase stored under `key` in the string table and starts a new puzzle with it: words are cut
    // at blanks and line feeds (a line feed also ends the row), a "|" marks the next letter as fixed. A missing
    // key loads no words.
    void SetPhrase(const std::wstring& key);

    const std::vector<std::unique_ptr<AnagramWord>>& GetWords() const { return m_words; }
    // Every word of the phrase in phrase order, each followed by one blank.
    const std::wstring& GetExpectedText() const { return m_expectedText; }
    const std::vector<int>& GetLineBreaks() const { return m_lineBreaks; }
    bool IsWordPicked() const { return m_wordPicked; }
    std::size_t GetPickedWord() const { return m_pickedWord; }
    float GetElapsed() const { return m_look.elapsed; }

private:
    void ReadSettings(LuaVM& settings);
    // "TurnSpeed": radians per second of an exchange's swing; a value that is not above 0 is logged and ignored.
    void ReadTurnSpeed(LuaVM& settings);
    void LoadPhrase();
    // The words of `phrase`, scrambled as the options say, with the expected text and the line breaks.
    void BuildWords(const wchar_t* phrase);
    // True when the words, in their order, read the phrase as it must read.
    bool ReadsRight() const;
    static constexpr int MAX_SCRAMBLES = 8;
    // Places the words in rows inside the field; with `move` the letters travel to their new places.
    void LayoutWords(bool move);
    void ExchangeWords(std::size_t clicked);

    int m_state = MINIGAME_PLAYING;
    std::vector<std::unique_ptr<AnagramWord>> m_words;
    std::wstring m_expectedText;
    std::wstring m_phraseKey;
    std::vector<int> m_lineBreaks;
    Rect m_field;
    AnagramLook m_look; // letter size, the three colours and the elapsed time
    Sprite* m_tile = nullptr;
    bool m_shuffleLetters = false;
    bool m_shuffleWords = false;
    bool m_tiltLetters = false;
    bool m_wordPicked = false;
    bool m_wordPickedNow = false;
    std::size_t m_pickedWord = 0;
    StringTable* m_strings;
    Font* m_font;
    std::unique_ptr<ResourceManager> m_resources;
    std::string m_resourcePath;
    std::string m_tileName;
    EngineRef m_engine;
};

// The maker the factory calls for "Anagrams".
std::unique_ptr<MiniGame> MakeAnagramsGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
