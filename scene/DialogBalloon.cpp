#include "scene/DialogBalloon.h"

#include "media/Font.h"
#include "media/Sprite.h"
#include "media/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float BAND_WIDTH = 1024.0f;
constexpr float BAND_BASE_HEIGHT = 90.0f;
constexpr float BAND_MARGIN = 16.0f;
// SetBand maps alpha 1 to this byte, so the band never becomes opaque.
constexpr float BAND_ALPHA = 125.0f;
constexpr float TEXT_LEFT = 5.0f, TEXT_TOP = 5.0f;
} // namespace

DialogBalloon::DialogBalloon(const std::string& name, const std::string& secondName, Font* font,
                             SoundManager* sound)
    : m_name(name), m_secondName(secondName), m_font(font), m_sound(sound) {
    m_table = std::make_unique<StringTable>(("data/strings/" + name + ".dlg").c_str());
    m_band = std::make_unique<Sprite>(0, 0.0f, 0.0f, BAND_WIDTH, BAND_BASE_HEIGHT);
    m_band->SetColor(0);
    LoadLine();
}

DialogBalloon::~DialogBalloon() = default;

float DialogBalloon::ShowTimeFor(const std::wstring& text) {
    // For example, 150 characters give 15 s, while 40 characters give 4 s and so the 10 s minimum.
    return std::max(static_cast<float>(text.size()) * SHOW_TIME_PER_CHAR, MIN_SHOW_TIME);
}

const wchar_t* DialogBalloon::LineText(int number) const {
    return m_table->GetString(std::to_wstring(number).c_str());
}

bool DialogBalloon::LoadLine() {
    const wchar_t* text = LineText(m_nextLine);
    // Counts on even for a missing line, so m_nextLine then names the line after the shown one,
    // which OnMouseDown looks ahead to.
    ++m_nextLine;
    m_text = text ? text : L"";
    // A dialog without its first line keeps the band at zero height and shows no text.
    const float h = (text && m_font) ? m_font->GetWrappedHeight(m_text.c_str(), TEXT_WIDTH) : 0.0f;
    // Example: a wrapped height of 74 gives a band of 90 and a scale of 1.
    m_bandHeight = text ? h + BAND_MARGIN : 0.0f;
    m_bandScale = m_bandHeight / BAND_BASE_HEIGHT;
    m_showTime = ShowTimeFor(m_text);
    m_color.a = 0.0f;
    m_clock = 0.0f;
    m_state = FADING_IN;
    return text != nullptr;
}

void DialogBalloon::SetBand(float alpha) {
    // Example: alpha 0.5 gives 62.5, rounded to 63 and stored in the top byte of an otherwise zero
    // colour.
    const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * BAND_ALPHA));
    m_band->SetColor(a << 24);
}

unsigned DialogBalloon::GetBandAlpha() const {
    return m_band->GetColor() >> 24;
}

bool DialogBalloon::Update(float dt, const Vector2&) {
    switch (m_state) {
    case FADING_IN:
        // The clock is checked before it is counted, so full alpha comes on the first update at or
        // past 0.3 s.
        if (m_clock >= FADE_TIME) {
            m_state = SHOWN;
            m_clock = 0.0f;
            m_color.a = 1.0f;
            // The band arrives at its full strength with the first line and keeps it.
            if (m_bandFade) SetBand(1.0f);
            m_bandFade = false;
        } else {
            m_color.a = m_clock / FADE_TIME;
            if (m_bandFade) SetBand(m_color.a);
            m_clock += dt;
        }
        break;
    case SHOWN:
        if (m_clock < m_showTime)
            m_clock += dt;
        else
            OnMouseDown();
        break;
    default:
        if (m_clock >= FADE_TIME) {
            // A missing line ends the dialog only after the last line's fade-out has finished.
            if (!LoadLine()) return true;
        } else {
            m_color.a = 1.0f - m_clock / FADE_TIME;
            if (m_bandFade) SetBand(m_color.a);
            m_clock += dt;
        }
        break;
    }
    return false;
}

void DialogBalloon::OnMouseDown() {
    if (m_state != SHOWN) return;
    m_clock = 0.0f;
    m_state = FADING_OUT;
    // The band fades out with the last line.
    if (!LineText(m_nextLine)) m_bandFade = true;
}

void DialogBalloon::Render() {
    // A band of zero height draws nothing (a vertical scale of 0 would mean "as the horizontal one").
    if (m_bandScale > 0.0f) m_band->RenderEx(0.0f, 0.0f, 0.0f, 1.0f, m_bandScale);
    if (!m_font || m_text.empty()) return;
    ColorRGB color = m_color;
    color.Clamp();
    m_font->SetColor(color.GetHWColor());
    m_font->RenderBox(TEXT_LEFT, TEXT_TOP, TEXT_WIDTH, m_bandHeight, Font::ALIGN_CENTER | Font::ALIGN_MIDDLE,
                      m_text.c_str());
    // The font is the caller's and draws other text too, so its colour goes back to 0xFFFFFFFF.
    m_font->SetColor(0xFFFFFFFFu);
}

namespace gui {
std::unique_ptr<IDialogBalloon> MakeDialogBalloon(const std::string& name, const std::string& second, Font* font,
                                                  SoundManager* sound) {
    return std::make_unique<DialogBalloon>(name, second, font, sound);
}
} // namespace gui
