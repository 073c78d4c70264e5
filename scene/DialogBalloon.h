#pragma once
// The dialog balloon: plays a dialog file "data/strings/<name>.dlg" (a string table whose keys are the line
// numbers "0", "1", ...) line by line in a translucent band across the top of the screen. Each line fades in,
// stays for its length x 0.1 s (at least 10 s) or until a press, and fades out; the first missing number ends
// the dialog. The band fades in with the first line and out with the last.

#include "common/ValueTypes.h"
#include "scene/GameParts.h"

#include <memory>
#include <string>

class Font;
class Sprite;
class SoundManager;
class StringTable;

class DialogBalloon : public gui::IDialogBalloon {
public:
    static constexpr int FADING_IN = 0, SHOWN = 1, FADING_OUT = 2;
    static constexpr float FADE_TIME = 0.3f;
    static constexpr float MIN_SHOW_TIME = 10.0f;
    static constexpr float SHOW_TIME_PER_CHAR = 0.1f;
    static constexpr float TEXT_WIDTH = 1014.0f;

    // `font` must outlive the balloon; `secondName` is kept and has no effect; the sound manager is not used.
    DialogBalloon(const std::string& name, const std::string& secondName, Font* font, SoundManager* sound);
    ~DialogBalloon() override;
    DialogBalloon(const DialogBalloon&) = delete;
    DialogBalloon& operator=(const DialogBalloon&) = delete;

    // True once the last line has faded out.
    bool Update(float dt, const Vector2& mouse) override;
    void Render() override;
    // A shown line starts fading out; a fading line goes on.
    void OnMouseDown() override;

    // The show time of a line of `text`.
    static float ShowTimeFor(const std::wstring& text);

    int GetState() const { return m_state; }
    const std::wstring& GetText() const { return m_text; }
    float GetShowTime() const { return m_showTime; }
    // The band's alpha byte (0..125).
    unsigned GetBandAlpha() const;
    float GetBandHeight() const { return m_bandHeight; }
    // The number of the line that loads next.
    int GetNextLine() const { return m_nextLine; }

private:
    // Loads line m_nextLine and counts on; false when the dialog has no such line.
    bool LoadLine();
    const wchar_t* LineText(int number) const;
    void SetBand(float alpha);

    std::string m_name;
    std::string m_secondName;
    Font* m_font;
    SoundManager* m_sound;
    float m_clock = 0.0f;
    int m_nextLine = 0;
    int m_state = FADING_IN;
    bool m_bandFade = true;
    ColorRGB m_color{0.984f, 0.843f, 0.396f, 1.0f};
    float m_showTime = MIN_SHOW_TIME;
    std::wstring m_text;
    std::unique_ptr<StringTable> m_table;
    std::unique_ptr<Sprite> m_band;
    float m_bandHeight = 0.0f;
    float m_bandScale = 0.0f;
};

namespace gui {
// The maker for the `dialogBalloon` slot of GuiPartReaders.
std::unique_ptr<IDialogBalloon> MakeDialogBalloon(const std::string& name, const std::string& second, Font* font,
                                                  SoundManager* sound);
} // namespace gui
