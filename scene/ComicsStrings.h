#pragma once
// The comics captions: a queue of caption lines, oldest first, of which at most one is not fading out. A new
// caption fades the current one out and plays its narrator recording "narrator/<key>.ogg"; the scripts ask how
// long the newest caption should stay (its recording's length, the minimum when the recording is missing, or,
// after a key without text, the remaining caption's length in characters times a rate; never below the minimum)
// and skip the comic, which also happens at every scene change.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>
#include <vector>

class CaptionLine;
class Font;
class SoundManager;
class StringTable;

class ComicsStrings : public gui::IComicsStrings {
public:
    // The settings of the "ComicsStrings" description, in its constructor order.
    ComicsStrings(float showTime, float hideTime, float textSize, const Vector2& pos, const ColorRGB& color,
                  const Vector2& size, float minTime, float coofTime);
    ~ComicsStrings() override;

    // The table, font and sound manager must outlive the captions.
    void SetUp(StringTable* strings, Font* font, SoundManager* sound) override;
    void Update(float dt) override;
    void Render() override;
    // `key` is the caption's string-table key; a key without text ("none" among them) only fades the current
    // caption out.
    void AddString(const std::wstring& key) override;
    // Seconds the newest caption should stay; the minimum time while there is no caption.
    float GetTime() const override;
    void Skip() override;
    void RedrawTargets() override;

    const std::vector<std::unique_ptr<CaptionLine>>& GetCaptions() const { return m_captions; }
    // The newest caption's narrator sound, relative to the effects folder (kept when the file is missing); empty
    // after a key without text.
    const std::string& GetSoundName() const { return m_soundName; }

private:
    StringTable* m_strings = nullptr;
    Font* m_font = nullptr;
    SoundManager* m_sound = nullptr;
    std::string m_soundName;
    float m_showTime, m_hideTime, m_scale, m_minTime, m_coofTime;
    Vector2 m_pos, m_size;
    ColorRGB m_color;
    std::vector<std::unique_ptr<CaptionLine>> m_captions;
};

namespace gui {
// The reader of the "ComicsStrings" description on top of the stack ("showTime", "hideTime", "textSize",
// "minTime", "coofTime", "pos", "size", "color"); null when it does not read.
std::unique_ptr<IComicsStrings> LuaToComicsStrings(lua_State* state);
} // namespace gui
