/*
 * Runs the anagram puzzle: the constructor reads the settings, LoadPhrase cuts and scrambles the
 * phrase, LayoutWords places the words in rows, Update moves the letters and decides when the
 * puzzle is solved, and OnLButtonUp passes each click to every word to select letters or to pick
 * and exchange whole words. The order of m_words is the order on screen, while m_expectedText
 * keeps phrase order, so comparing the two tells whether the words stand right.
 */
#include "minigames/anagrams/AnagramsGame.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/StringTable.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace minigames {

// Keeps the type number and the factory's name for it in step, checked at compile time.
static_assert(MiniGameTypeNames[ModeAnagrams::TYPE] == "Anagrams");

// Settings come first because LoadPhrase scrambles, tilts and lays out by the options, field and
// letter size they set.
ModeAnagrams::ModeAnagrams(LuaVM& settings, Font* font, StringTable* strings) : m_strings(strings), m_font(font) {
    ReadSettings(settings);
    // Without a "Phrase" the key stays empty, and no words are built until a host sets a phrase.
    if (!m_phraseKey.empty()) LoadPhrase();
}

ModeAnagrams::~ModeAnagrams() = default;

// ---- settings ----

namespace {

// Keys are plain ASCII names; each byte becomes one wide character.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
// Each wide character becomes one byte, the reverse of Widen, so a key read from a file is written
// back as it was read.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

std::string FormatColor(const ColorRGB& c) {
    return "{" + FormatFloat(c.r) + ", " + FormatFloat(c.g) + ", " + FormatFloat(c.b) + ", " + FormatFloat(c.a) +
           "}";
}

} // namespace

void ModeAnagrams::ReadSettings(LuaVM& settings) {
    lua_State* L = settings.GetState();
    std::string phrase;
    // Without a phrase the resources, field, look and options keep their defaults, m_phraseKey
    // stays empty and SaveSettings writes nothing.
    if (!L || !ReadSetting(L, "Phrase", phrase) || phrase.empty()) return; // no phrase: nothing else is read
    m_phraseKey = Widen(phrase);
    m_resources = LoadKindResources(settings, m_resourcePath);
    std::vector<float> field;
    // The field is taken only as exactly four finite numbers; a list of another length is ignored,
    // and m_field keeps its value.
    if (ReadSetting(L, "Field", field) && field.size() == 4 &&
        std::all_of(field.begin(), field.end(), [](float v) { return std::isfinite(v); }))
        m_field = Rect(field[0], field[1], field[2], field[3]);
    float size = m_look.letterSize;
    // Read into a copy, so a value of 0 or less, which still reads as a number, leaves the size as
    // it was.
    if (ReadSetting(L, "LetterSize", size) && std::isfinite(size) && size > 0.0f) m_look.letterSize = size;
    ReadSetting(L, "RestColor", m_look.rest);
    ReadSetting(L, "HighlightColor", m_look.highlighted);
    ReadSetting(L, "ExchangeColor", m_look.exchangeable);
    if (ReadSetting(L, "Tile", m_tileName) && m_resources && !m_tileName.empty())
        m_tile = m_resources->GetSprite(m_tileName.c_str());
    ReadSetting(L, "ShuffleLetters", m_shuffleLetters);
    ReadSetting(L, "ShuffleWords", m_shuffleWords);
    ReadSetting(L, "TiltLetters", m_tiltLetters);
    ReadTurnSpeed(settings);
}

void ModeAnagrams::ReadTurnSpeed(LuaVM& settings) {
    float speed = m_look.turnSpeed;
    // A missing key returns quietly and one that does not read is logged by ReadSetting; only a
    // number that reads but is not above 0 is logged below.
    if (!ReadSetting(settings.GetState(), "TurnSpeed", speed)) return;
    if (!std::isfinite(speed) || speed <= 0.0f) {
        EngineRef engine;
        engine->System_Log("Anagrams: \"TurnSpeed\" must be a number of radians per second above 0; it stays %g",
                           static_cast<double>(m_look.turnSpeed));
        return;
    }
    m_look.turnSpeed = speed;
}

std::string ModeAnagrams::SaveSettings() {
    if (m_phraseKey.empty()) return {};
    std::string text = SettingsHeader("Anagrams", '\'', m_resourcePath, '\'', true);
    text += SettingsLine("Phrase", QuoteString(Narrow(m_phraseKey), '\''));
    text += SettingsLine("Field", "{" + FormatFloat(m_field.x1) + ", " + FormatFloat(m_field.y1) + ", " +
                                      FormatFloat(m_field.x2) + ", " + FormatFloat(m_field.y2) + "}");
    text += SettingsLine("LetterSize", FormatFloat(m_look.letterSize));
    text += SettingsLine("RestColor", FormatColor(m_look.rest));
    text += SettingsLine("HighlightColor", FormatColor(m_look.highlighted));
    text += SettingsLine("ExchangeColor", FormatColor(m_look.exchangeable));
    text += SettingsLine("Tile", QuoteString(m_tileName, '\''));
    text += SettingsLine("ShuffleLetters", m_shuffleLetters ? "true" : "false");
    text += SettingsLine("ShuffleWords", m_shuffleWords ? "true" : "false");
    text += SettingsLine("TiltLetters", m_tiltLetters ? "true" : "false");
    // Written only when set, so a file without it is written back as it was.
    if (m_look.turnSpeed != AnagramLook::DEFAULT_TURN_SPEED)
        text += SettingsLine("TurnSpeed", FormatFloat(m_look.turnSpeed));
    return text;
}

void ModeAnagrams::SetColors(const ColorRGB& rest, const ColorRGB& highlighted, const ColorRGB& exchangeable) {
    m_look.rest = rest;
    m_look.highlighted = highlighted;
    m_look.exchangeable = exchangeable;
}

void ModeAnagrams::SetOptions(bool shuffleLetters, bool shuffleWords, bool tiltLetters) {
    m_shuffleLetters = shuffleLetters;
    m_shuffleWords = shuffleWords;
    m_tiltLetters = tiltLetters;
}

void ModeAnagrams::SetPhrase(const std::wstring& key) {
    // The key is kept even when the table gives no string for it; LoadPhrase then builds no words
    // and the next Update finds the puzzle solved.
    m_phraseKey = key;
    LoadPhrase();
}

// ---- building the words ----

void ModeAnagrams::LoadPhrase() {
    // Everything is reset before the lookup, so a missing string leaves an empty puzzle: with no
    // words, Update joins an empty text, which equals the empty expected text, and marks the
    // puzzle solved.
    m_words.clear();
    m_expectedText.clear();
    m_lineBreaks.clear();
    m_wordPicked = false;
    m_wordPickedNow = false;
    m_pickedWord = 0;
    m_state = MINIGAME_PLAYING;
    const wchar_t* phrase = m_strings && !m_phraseKey.empty() ? m_strings->GetString(m_phraseKey.c_str()) : nullptr;
    if (!phrase) return;
    // A scramble can leave the whole phrase as it must read, which would open the lock already solved: it is drawn
    // again then, a few times at most (a phrase whose letters cannot move stays as it is).
    for (int draw = 0; draw < MAX_SCRAMBLES; ++draw) {
        BuildWords(phrase);
        // Without any shuffling a draw never changes the letters' order, so one draw is enough;
        // after eight draws that all read right, the last one stays.
        if (!(m_shuffleLetters || m_shuffleWords) || !ReadsRight()) break;
    }
    LayoutWords(false);
}

// Besides each word's spelling, the words' texts joined with blanks must equal the expected text,
// which also checks the words' order.
bool ModeAnagrams::ReadsRight() const {
    std::wstring built;
    for (const auto& word : m_words) {
        if (!word->IsSpelledRight()) return false;
        built += word->GetText() + L' ';
    }
    return built == m_expectedText;
}

// For the phrase "AB |CD\nE" this builds the words AB, CD with C fixed, and E, the expected text
// "AB CD E " and the line breaks {1}.
void ModeAnagrams::BuildWords(const wchar_t* phrase) {
    m_words.clear();
    m_expectedText.clear();
    m_lineBreaks.clear();
    std::wstring word;
    std::vector<bool> fixed; // one mark per character of `word`
    bool fixNext = false;
    auto endWord = [&] {
        if (word.empty()) return;
        m_expectedText += word + L' ';
        m_words.push_back(std::make_unique<AnagramWord>(word, fixed, m_shuffleLetters, m_tiltLetters, m_font));
        word.clear();
        fixed.clear();
        fixNext = false;
    };
    for (const wchar_t* c = phrase; *c; ++c) {
        if (*c == L' ') {
            endWord();
        } else if (*c == L'\n') {
            endWord();
            // Records the index of the word the line ends with; a line feed before the first word
            // records nothing.
            if (!m_words.empty()) m_lineBreaks.push_back(static_cast<int>(m_words.size()) - 1);
        } else if (*c == L'|') {
            fixNext = true;
        } else {
            word += *c;
            fixed.push_back(fixNext);
            fixNext = false;
        }
    }
    endWord();

    // The expected text is already built in phrase order; each of the count swaps takes two random
    // places, which may be the same one.
    if (m_shuffleWords) {
        const int count = static_cast<int>(m_words.size());
        for (int n = 0; n < count; ++n)
            std::swap(m_words[m_engine->Random_Int(0, count - 1)], m_words[m_engine->Random_Int(0, count - 1)]);
    }
}

// For a field from (100, 100) to (900, 500), a letter size of 40 and words of 3 and 4 letters: one
// row 120 + 40 + 160 = 320 wide, a row step of (400 - 80) / 1 = 320, so y = 100 + 40 + 160 = 300
// and the row starts at x = 100 + (800 - 320) / 2 = 340.
void ModeAnagrams::LayoutWords(bool move) {
    const float size = m_look.letterSize;
    const float left = std::min(m_field.x1, m_field.x2);
    const float top = std::min(m_field.y1, m_field.y2);
    const float width = std::fabs(m_field.x1 - m_field.x2);
    const float height = std::fabs(m_field.y1 - m_field.y2);
    auto wordWidth = [&](std::size_t i) { return static_cast<float>(m_words[i]->GetLetters().size()) * size; };

    // Rows: a row ends after a line-break word and before a word that would not fit.
    struct Row {
        std::vector<std::size_t> words;
        float width = 0.0f;
    };
    std::vector<Row> rows;
    bool rowClosed = true;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        const float w = wordWidth(i);
        // A word wider than the whole field still gets a row of its own; the fit counts one letter
        // size of gap before the word.
        if (rowClosed || rows.back().width + size + w > width) rows.emplace_back();
        Row& row = rows.back();
        row.width += (row.words.empty() ? 0.0f : size) + w;
        row.words.push_back(i);
        // Line breaks hold word indices, so after words are exchanged the rows still break after
        // the same positions, not the same words.
        rowClosed = std::find(m_lineBreaks.begin(), m_lineBreaks.end(), static_cast<int>(i)) != m_lineBreaks.end();
    }
    if (rows.empty()) return;

    // Rows share the field's height less the margins evenly; each is centred in the field's width.
    const float rowStep = (height - 2.0f * size) / static_cast<float>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float y = top + size + rowStep * (static_cast<float>(r) + 0.5f);
        float x = left + (width - rows[r].width) * 0.5f;
        for (std::size_t i : rows[r].words) {
            m_words[i]->Layout(x, y, size, move);
            x += wordWidth(i) + size;
        }
    }
}

// ---- play ----

void ModeAnagrams::Update(float dt, const Vector2& cursor) {
    bool solvedSoFar = true;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        AnagramWord& word = *m_words[i];
        word.Update(dt, cursor, m_look, m_wordPicked && m_pickedWord == i, m_shuffleWords);
        if (!word.IsSpelledRight()) solvedSoFar = false;
    }
    if (solvedSoFar) {
        std::wstring built;
        bool settled = true;
        for (const auto& word : m_words) {
            // A letter still on its way holds solving back until it has arrived, so the last
            // exchange is seen to finish first.
            if (word->HasMovingLetter()) {
                settled = false;
                break;
            }
            built += word->GetText() + L' ';
        }
        if (settled && built == m_expectedText) m_state = MINIGAME_SOLVED;
    }
    m_look.elapsed += dt;
}

void ModeAnagrams::OnLButtonUp(const Vector2& cursor) {
    if (m_state != MINIGAME_PLAYING) return; // a finished puzzle is left as it is
    // Cleared on every click, so a click that picks no word drops the pick, and so does the click
    // that makes an exchange.
    m_wordPickedNow = false;
    // Each word handles the click once, in the order the list had when the click came.
    std::vector<AnagramWord*> order;
    for (const auto& word : m_words) order.push_back(word.get());
    bool exchanged = false;
    for (AnagramWord* word : order) {
        // Only with word shuffling, and only once a word is spelled right, do its clicks move the
        // whole word instead of its letters.
        const bool wordMode = m_shuffleWords && word->IsSpelledRight();
        // Every word gets the click, and OnClick drops any letter selection of a word the click
        // misses.
        switch (word->OnClick(cursor, wordMode)) {
        case AnagramWord::Click::LETTER_SELECTED:
            m_look.elapsed = 0.0f;
            break;
        case AnagramWord::Click::WORD: {
            if (exchanged) break;
            const auto at =
                std::find_if(m_words.begin(), m_words.end(), [word](const auto& w) { return w.get() == word; });
            const std::size_t index = static_cast<std::size_t>(at - m_words.begin());
            if (!m_wordPicked) {
                m_pickedWord = index;
                m_wordPickedNow = true;
            } else {
                // Clicking the picked word again swaps it with itself and only lays the words out
                // again, which ends the pick.
                ExchangeWords(index);
                exchanged = true;
            }
            m_look.elapsed = 0.0f;
            break;
        }
        case AnagramWord::Click::NONE:
        case AnagramWord::Click::LETTER_DONE:
            break;
        }
    }
    m_wordPicked = m_wordPickedNow;
}

void ModeAnagrams::ExchangeWords(std::size_t clicked) {
    if (m_pickedWord >= m_words.size() || clicked >= m_words.size()) return;
    std::swap(m_words[m_pickedWord], m_words[clicked]);
    // Laid out with move, so the letters of both words glide to their new places rather than jump.
    LayoutWords(true);
}

void ModeAnagrams::Render() {
    for (const auto& word : m_words) word->Render(m_tile, m_engine.get());
}

std::unique_ptr<MiniGame> MakeAnagramsGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeAnagrams>(settings, font, strings);
}

} // namespace minigames
