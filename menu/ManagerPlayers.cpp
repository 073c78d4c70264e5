/*
 * Draws and drives the profiles menu. The shared widgets come from IMenu; the mark, the names and
 * their game-type captions are drawn here from the settings' player records. Each record's step
 * picks its row: RowRect, PlaceMark and the text all use listPos plus step times rowStep. A press
 * on a row makes that player current. The buttons reach the name, delete or message menus through
 * the manager.
 */
#include "menu/ManagerPlayers.h"

#include "menu/Settings.h"
#include "gui/Button.h"
#include "gui/Picture.h"
#include "scene/TextLayout.h"
#include "media/Font.h"
#include "media/StringTable.h"
#include "menu/MenuManager.h"
#include "menu/MenuAnimation.h"

namespace menu {

namespace {
// The game type whose caption uses the extreme key; every other type shows the classic one.
constexpr int EXTREME = 2;
// The names sit this share of the font's line height below their row's top.
constexpr float NAME_DROP = 0.15f;

// A null button passes through unchanged, and AddItem then drops it.
std::unique_ptr<gui::IGuiItem> WithId(std::unique_ptr<gui::Button> button, int id) {
    if (button) button->SetId(id);
    return button;
}
} // namespace

ManagerPlayers::ManagerPlayers(std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Picture> listBack,
                               std::unique_ptr<gui::Button> createButton, std::unique_ptr<gui::Button> deleteButton,
                               std::unique_ptr<gui::Button> renameButton, std::unique_ptr<gui::Button> continueButton,
                               std::unique_ptr<gui::Picture> title, std::unique_ptr<gui::Picture> column1,
                               std::unique_ptr<gui::Picture> column2, std::unique_ptr<gui::Picture> mark,
                               const Vector2& position, const Vector2& listPos, float rowStep, float textSize,
                               const ColorRGB& color)
    : m_mark(std::move(mark)), m_listPos(listPos), m_color(color), m_rowStep(rowStep), m_textSize(textSize) {
    SetId(MenuId::PROFILES);
    AddItem(std::move(back));
    AddItem(std::move(listBack));
    AddItem(std::move(column1));
    AddItem(std::move(column2));
    AddItem(std::move(title));
    AddItem(WithId(std::move(createButton), CREATE_ID));
    AddItem(WithId(std::move(deleteButton), DELETE_ID));
    AddItem(WithId(std::move(renameButton), RENAME_ID));
    AddItem(WithId(std::move(continueButton), CONTINUE_ID));
    // Inside the constructor this is ManagerPlayers::Move, so listPos is shifted too and counts
    // from position: position (100, 50) and listPos (20, 40) put the first row at (120, 90). The
    // mark is not in the list; it is placed from listPos instead.
    Move(position);
}

ManagerPlayers::~ManagerPlayers() = default;

void ManagerPlayers::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_manager = manager;
    m_font = font;
    m_strings = strings;
    for (auto& item : m_items) item->Load(resources, font, strings);
    // The mark is kept outside m_items, so it is loaded here. Its size, read after loading, gives
    // every row's width and height.
    if (m_mark) {
        m_mark->Load(resources, font, strings);
        m_mark->GetSize(&m_markSize);
    }
}

void ManagerPlayers::Move(const Vector2& delta) {
    IMenu::Move(delta);
    m_listPos += delta;
}

Rect ManagerPlayers::RowRect(int step) const {
    const float top = m_listPos.y + static_cast<float>(step) * m_rowStep;
    // With listPos (120, 90), rowStep 30 and a 200 by 24 mark, step 2 gives the rectangle from
    // (120, 150) to (320, 174).
    return Rect(m_listPos.x, top, m_listPos.x + m_markSize.x, top + m_markSize.y);
}

void ManagerPlayers::PlaceMark(int step) {
    // The same numbers give the centre (220, 162), the middle of that row's rectangle.
    m_markCentre = Vector2(m_listPos.x + m_markSize.x * 0.5f,
                           m_listPos.y + m_markSize.y * 0.5f + static_cast<float>(step) * m_rowStep);
    if (m_mark) m_mark->SetCentre(m_markCentre);
}

void ManagerPlayers::PlaceMarkOnCurrentPlayer() {
    if (!m_settings) return;
    const std::wstring& current = m_settings->GetCurrentPlayer();
    for (const PlayerRecord& record : m_settings->GetPlayers()) {
        // Records are matched by name; when none matches the current player, the mark stays where
        // it was.
        if (record.name == current) {
            PlaceMark(record.step);
            return;
        }
    }
}

void ManagerPlayers::Render() {
    if (m_animation) {
        m_animation->Render();
        return;
    }
    RenderItems();
    if (m_mark) m_mark->Render();
    if (!m_settings || !m_font) return;

    gui::FontStyleScope style(m_font, m_textSize * gui::TEXT_SIZE_UNIT, m_color.GetHWColor());
    const std::vector<PlayerRecord> players = m_settings->GetPlayers();
    for (const PlayerRecord& record : players) {
        if (record.name.empty()) continue;
        const float y = m_listPos.y + m_font->GetHeight() * NAME_DROP + static_cast<float>(record.step) * m_rowStep;
        m_font->Render(m_listPos.x, y, Font::ALIGN_LEFT, record.name.c_str());
        const wchar_t* caption =
            m_strings ? m_strings->GetString(record.gameType == EXTREME ? L"GameTypeExtreme" : L"GameTypeClassic")
                      : nullptr;
        // The caption is right-aligned to the row's right edge, on the name's line. Without a
        // string table, or a string for the key, it is skipped.
        if (caption) m_font->Render(m_listPos.x + m_markSize.x, y, Font::ALIGN_RIGHT, caption);
    }
}

void ManagerPlayers::OnMouseDown() {
    if (m_animation) return;
    IMenu::OnMouseDown();
    if (!m_settings) return;
    const std::vector<PlayerRecord> players = m_settings->GetPlayers();
    for (const PlayerRecord& record : players) {
        // Negative steps have no row; the first record whose row holds the point wins.
        if (record.step < 0 || !RowRect(record.step).TestPoint(m_mouse)) continue;
        PlaceMark(record.step);
        m_settings->SetCurrentPlayer(record.name);
        return;
    }
}

void ManagerPlayers::OnMouseUp() {
    if (m_animation) return;
    for (auto& item : m_items)
        if (item->OnMouseUp(&m_mouse)) OnButton(item->GetId());
}

void ManagerPlayers::ShowMessage(const wchar_t* key) {
    m_manager->SetMessageText(key);
    m_manager->Open(MenuId::MESSAGE_BOX, OPEN_SECONDS);
}

void ManagerPlayers::OnButton(int id) {
    if (!m_manager) return;
    // Counted once before the switch. Without settings the count is zero, so create goes ahead and
    // delete is refused.
    const int players = m_settings ? m_settings->CountPlayers() : 0;
    switch (id) {
    case CREATE_ID:
        if (players >= MAX_PLAYERS) {
            ShowMessage(L"MaxPlayers");
            break;
        }
        m_manager->BeginCreate();
        m_manager->HideMenuItems(MenuId::PROFILES);
        m_manager->Open(MenuId::EDIT_NAME, OPEN_SECONDS);
        break;
    case DELETE_ID:
        // With fewer than two players a delete would leave none, so a message is shown instead.
        if (players < 2) {
            ShowMessage(L"DeletePlayerFail");
            break;
        }
        m_manager->HideMenuItems(MenuId::PROFILES);
        m_manager->Open(MenuId::DELETE_PLAYER, OPEN_SECONDS);
        break;
    case RENAME_ID:
        m_manager->BeginRename();
        m_manager->HideMenuItems(MenuId::PROFILES);
        m_manager->Open(MenuId::EDIT_NAME, OPEN_SECONDS);
        break;
    case CONTINUE_ID: m_manager->Close(MenuId::PROFILES, OPEN_SECONDS); break;
    default: break;
    }
}

void ManagerPlayers::Open(float seconds) {
    if (m_animation) return;
    // The mark moves before IMenu::Open builds the animation, so the snapshot shows it on the
    // current row. While an animation runs, nothing moves.
    PlaceMarkOnCurrentPlayer();
    IMenu::Open(seconds);
}

void ManagerPlayers::ShowItems() {
    IMenu::ShowItems();
    // The players may have changed since the mark was placed, so it follows the current player
    // again.
    PlaceMarkOnCurrentPlayer();
}

} // namespace menu
