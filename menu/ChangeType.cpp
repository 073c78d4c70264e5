/*
 * Builds and runs the game-type question. The constructor puts both buttons in mode 1 with the
 * fade time and ids 1 and 2, and Init stores the font and string table and then fits the captions.
 * RenderItems draws the widgets and then both captions over them in one colour and scale. A click
 * maps the button id to game type 1 or 2 and then calls the set-type and play actions, while Open
 * and Close replace any running animation with a fresh one.
 */
#include "menu/ChangeType.h"

#include "actions/Actions.h"
#include "common/TextConvert.h"
#include "gui/Button.h"
#include "media/Font.h"
#include "media/StringTable.h"
#include "media/TextFit.h"
#include "menu/MenuAnimation.h"

namespace menu {

// Example: a text size of 24 gives 24 / 32 = 0.75 as the starting scale, before BoundTextScale
// limits it.
ChangeType::ChangeType(std::unique_ptr<gui::Button> casual, std::unique_ptr<gui::Button> expert,
                       const Vector2& casualPos, const Vector2& expertPos, const Vector2& boxSize,
                       const Vector2& boxPos, const ColorRGB& color, float textSize, std::string casualKey,
                       std::string expertKey, float fadeSeconds)
    : m_casualPos(casualPos), m_expertPos(expertPos), m_boxSize(boxSize), m_boxPos(boxPos), m_color(color),
      m_startScale(BoundTextScale(textSize / GLYPH_BASE, "ChangeGameType")), m_casualKey(std::move(casualKey)),
      m_expertKey(std::move(expertKey)), m_setGameType(actions::SetGameType), m_playGame(actions::PlayGame) {
    SetId(MenuId::CHANGE_TYPE);
    // A null button is only skipped here; AddItem still receives it.
    if (casual) {
        casual->SetMode(1);
        casual->SetFadeTime(fadeSeconds);
        casual->SetId(CASUAL_ID);
    }
    if (expert) {
        expert->SetMode(1);
        expert->SetFadeTime(fadeSeconds);
        expert->SetId(EXPERT_ID);
    }
    AddItem(std::move(casual));
    AddItem(std::move(expert));
}

ChangeType::~ChangeType() = default;

void ChangeType::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_font = font;
    m_strings = strings;
    // LayoutCaptions runs after the base Init, with font and table already stored.
    IMenu::Init(resources, font, strings, manager);
    LayoutCaptions();
}

void ChangeType::LayoutCaptions() {
    if (m_strings) {
        // A key missing from the table leaves the previous caption unchanged, so a second layout
        // keeps the old text.
        if (const wchar_t* found = m_strings->GetString(ToWide(m_casualKey).c_str())) m_casualCaption = found;
        if (const wchar_t* found = m_strings->GetString(ToWide(m_expertKey).c_str())) m_expertCaption = found;
    }
    // Without a font, or with either caption empty, m_captionScale stays as it was (0 at first),
    // and RenderItems then falls back to m_startScale.
    if (!m_font || m_casualCaption.empty() || m_expertCaption.empty()) return;

    const float limit = m_boxSize.y;
    // The caption with more characters is fitted; on equal lengths the expert one is used, since
    // the comparison is strict.
    const std::wstring& longer =
        m_casualCaption.size() > m_expertCaption.size() ? m_casualCaption : m_expertCaption;
    // The box height is the height limit and the fit starts at m_startScale; the one resulting
    // scale serves both captions.
    m_captionScale = FitTextScale(m_font, longer.c_str(), m_boxSize.x, limit, m_startScale);
}

void ChangeType::Open(float seconds) {
    m_animation.reset();
    // The snapshot is taken with no animation set, so it shows the widgets.
    auto animation = std::make_unique<MenuAnimation>(this, seconds, MenuAnimation::OPENING);
    m_animation = std::move(animation);
}

void ChangeType::Close(float seconds) {
    // As in Open, the running animation is dropped first, so the new one's snapshot is taken with
    // no animation set.
    m_animation.reset();
    auto animation = std::make_unique<MenuAnimation>(this, seconds, MenuAnimation::CLOSING);
    m_animation = std::move(animation);
}

void ChangeType::RenderItems() {
    IMenu::RenderItems();
    if (!m_font) return;
    // The font's scale and colour are shared with other drawing, so they are saved here and
    // restored after the captions.
    const float oldScale = m_font->GetScale();
    const std::uint32_t oldColor = m_font->GetColor();
    // With a caption missing no common scale was fitted; the other caption is still shown at the text size.
    m_font->SetScale(m_captionScale > 0.0f ? m_captionScale : m_startScale);
    m_font->SetColor(m_color.GetHWColor());
    RenderCaption(m_casualCaption, m_casualPos.x);
    RenderCaption(m_expertCaption, m_expertPos.x);
    m_font->SetColor(oldColor);
    m_font->SetScale(oldScale);
}

void ChangeType::RenderCaption(const std::wstring& caption, float centreX) {
    // Example: box size (200, 60), centre x 300 and boxPos.y 500 give a box spanning x 200 to 400
    // and y 470 to 530, with the caption centred both ways.
    if (caption.empty()) return;
    // The caption is data, never a format: drawn as plain text.
    m_font->RenderBox(centreX - m_boxSize.x / 2.0f, m_boxPos.y - m_boxSize.y / 2.0f, m_boxSize.x, m_boxSize.y,
                      Font::ALIGN_CENTER | Font::ALIGN_MIDDLE, caption.c_str());
}

void ChangeType::OnItemClicked(gui::IGuiItem& item) {
    int type = 0;
    switch (item.GetId()) {
    // Casual maps to type 1 and expert to type 2; a click on any other widget returns without
    // calling anything.
    case CASUAL_ID: type = 1; break;
    case EXPERT_ID: type = 2; break;
    default: return;
    }
    // Each action is skipped when empty, as SetActions may leave it; the game type is set before
    // play starts.
    if (m_setGameType) m_setGameType(type);
    if (m_playGame) m_playGame();
}

} // namespace menu
