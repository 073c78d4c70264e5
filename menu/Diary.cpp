/*
 * Runs the diary book. The page descriptions are owned by page number, and a separate list records
 * the unlocked page numbers in unlock order, with m_current indexing that list. UnlockPage appends
 * a page and jumps to it, and the arrows move m_current within the list. GetShownPage maps the
 * current entry back to a page, or to -1 when either index falls outside. Init, Move and Render
 * handle the background and the page widgets themselves, because these are outside the widget
 * list.
 */
#include "menu/Diary.h"

#include "actions/Actions.h"
#include "gui/Button.h"
#include "gui/DiaryText.h"
#include "gui/Picture.h"
#include "menu/MenuManager.h"
#include "menu/MenuAnimation.h"

#include <algorithm>

namespace menu {

namespace {

// The id is set only on a button that exists; a null button passes through as null.
std::unique_ptr<gui::IGuiItem> WithId(std::unique_ptr<gui::Button> button, int id) {
    if (button) button->SetId(id);
    return button;
}

} // namespace

Diary::Diary(std::vector<DiaryPageDesc> pages, std::unique_ptr<gui::Picture> back,
             std::unique_ptr<gui::Button> leftArrow, std::unique_ptr<gui::Button> rightArrow,
             std::unique_ptr<gui::Button> okButton, const Vector2& position)
    : m_pages(std::move(pages)), m_back(std::move(back)), m_position(position) {
    SetId(MenuId::DIARY);
    AddItem(WithId(std::move(leftArrow), LEFT_ARROW_ID));
    AddItem(WithId(std::move(rightArrow), RIGHT_ARROW_ID));
    AddItem(WithId(std::move(okButton), OK_ID));
}

Diary::~Diary() = default;

bool Diary::UnlockPage(int page) {
    // A page number already in the list is refused, so each number appears in it at most once.
    if (std::find(m_unlocked.begin(), m_unlocked.end(), page) != m_unlocked.end()) return false;
    // The new entry's index is the list size before the append: with pages 3 and 7 unlocked,
    // unlocking page 2 sets m_current to 2, and page 2 is shown.
    m_current = static_cast<std::uint32_t>(m_unlocked.size());
    m_unlocked.push_back(page);
    return true;
}

void Diary::ClearUnlockedPages() {
    m_unlocked.clear();
}

void Diary::PreviousPage() {
    if (m_current > 0) --m_current;
}

void Diary::NextPage() {
    // The empty check comes first because size() - 1 on an empty list would wrap to the largest
    // unsigned value.
    if (!m_unlocked.empty() && m_current < m_unlocked.size() - 1) ++m_current;
}

int Diary::GetShownPage() const {
    // After ClearUnlockedPages, m_current can point past the emptied list; this check then makes
    // the diary show no page.
    if (m_current >= m_unlocked.size()) return -1;
    const int page = m_unlocked[m_current];
    // A page number unlocked by a script or a save file that has no description is shown as no
    // page instead of being indexed.
    if (page < 0 || static_cast<std::size_t>(page) >= m_pages.size()) return -1;
    return page;
}

void Diary::Render() {
    if (m_animation) {
        m_animation->Render();
        return;
    }
    if (m_back) m_back->Render();
    RenderItems();
    const int page = GetShownPage();
    if (page < 0) return;
    const DiaryPageDesc& shown = m_pages[static_cast<std::size_t>(page)];
    for (auto& text : shown.texts) text->Render();
    for (auto& picture : shown.pictures) picture->Render();
}

void Diary::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_manager = manager;
    if (m_back) m_back->Load(resources, font, strings);
    // The widget list is loaded here, beside the background and the pages, which it does not hold.
    for (auto& item : m_items) item->Load(resources, font, strings);
    for (auto& page : m_pages) {
        for (auto& text : page.texts) text->Load(resources, font, strings);
        for (auto& picture : page.pictures) picture->Load(resources, font, strings);
    }
    // Nothing is placed at construction; every widget reaches the screen position only here.
    Move(m_position);
}

void Diary::Move(const Vector2& delta) {
    IMenu::Move(delta);
    for (auto& page : m_pages) {
        for (auto& text : page.texts) text->Move(&delta);
        for (auto& picture : page.pictures) picture->Move(&delta);
    }
    if (m_back) m_back->Move(&delta);
}

void Diary::HideItems() {
    IMenu::HideItems();
    if (m_back) m_back->Hide();
}

void Diary::ShowItems() {
    IMenu::ShowItems();
    if (m_back) m_back->Show();
}

void Diary::OnItemClicked(gui::IGuiItem& item) {
    switch (item.GetId()) {
    case LEFT_ARROW_ID:
        // The sound plays even when the arrow cannot turn, at either end of the list.
        PreviousPage();
        actions::PlayEffectSound(PAGE_SOUND, false);
        break;
    case RIGHT_ARROW_ID:
        NextPage();
        actions::PlayEffectSound(PAGE_SOUND, false);
        break;
    case OK_ID:
        if (m_manager) m_manager->Close(MenuId::DIARY, CLOSE_SECONDS);
        break;
    default:
        break;
    }
}

} // namespace menu
