/*
 * Implements the paged guide menu. The constructor takes ownership of the pages and widgets, drops
 * null pages and adds the four buttons with their fixed ids. Init then loads the background,
 * buttons, pages and page text, moves everything by the stored position and writes the first page
 * number. Render, Update and the mouse handlers go through the base menu and then reach only the
 * page at m_current; while an animation runs, they give way to it. Every method that changes
 * m_current checks the bounds first, so m_current stays below the page count whenever there are
 * pages, and each change refreshes the page text.
 */
#include "menu/StrategyGuide.h"

#include "gui/Button.h"
#include "gui/Picture.h"
#include "gui/ScaledPicture.h"
#include "gui/Text.h"
#include "menu/GuidePage.h"
#include "menu/MenuManager.h"
#include "menu/MenuAnimation.h"

#include <string>

namespace menu {

namespace {
// A null button is passed on unchanged and gets no id.
std::unique_ptr<gui::IGuiItem> WithId(std::unique_ptr<gui::Button> button, int id) {
    if (button) button->SetId(id);
    return button;
}
} // namespace

StrategyGuide::StrategyGuide(std::vector<std::unique_ptr<GuidePage>> pages, std::unique_ptr<gui::Picture> back,
                             std::unique_ptr<gui::Button> leftArrow, std::unique_ptr<gui::Button> rightArrow,
                             std::unique_ptr<gui::Button> home, std::unique_ptr<gui::Button> cancel,
                             std::unique_ptr<gui::Text> pageNumber, const Vector2& position)
    : m_pages(std::move(pages)), m_pageNumber(std::move(pageNumber)), m_back(std::move(back)), m_position(position) {
    SetId(MenuId::STRATEGY_GUIDE);
    // Dropping null pages lets every later loop call the pages without a check; it also moves each
    // later page down one place.
    std::erase(m_pages, nullptr);
    AddItem(WithId(std::move(leftArrow), LEFT_ARROW_ID));
    AddItem(WithId(std::move(rightArrow), RIGHT_ARROW_ID));
    AddItem(WithId(std::move(home), HOME_ID));
    AddItem(WithId(std::move(cancel), CANCEL_ID));
}

StrategyGuide::~StrategyGuide() = default;

GuidePage* StrategyGuide::GetPage(std::size_t index) const {
    // Any index that is out of range gives null, as does every index when there are no pages, and
    // each caller of CurrentPage checks for that.
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

void StrategyGuide::Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) {
    m_manager = manager;
    if (m_back) m_back->Load(resources, font, strings);
    for (auto& item : m_items) item->Load(resources, font, strings);
    for (auto& page : m_pages) page->Load(resources, font, strings, this);
    if (m_pageNumber) m_pageNumber->Load(resources, font, strings);
    // The stored position is applied as an offset from where the widgets were read, and Move
    // shifts the pages, text and background together with the buttons.
    Move(m_position);
    UpdatePageNumber();
}

void StrategyGuide::Render() {
    if (m_animation) {
        m_animation->Render();
        return;
    }
    if (m_back) m_back->Render();
    RenderItems();
    if (m_pageNumber) m_pageNumber->Render();
    if (GuidePage* page = CurrentPage()) page->Render();
}

bool StrategyGuide::Update(const Vector2& mouse, float dt, bool& finished) {
    // While an animation runs, the base result is returned and the page is not updated.
    if (m_animation) return IMenu::Update(mouse, dt, finished);
    IMenu::Update(mouse, dt, finished);
    // The page receives the menu's m_mouse rather than the raw argument; the base result is
    // discarded and false is returned.
    if (GuidePage* page = CurrentPage()) page->Update(m_mouse, dt);
    return false;
}

void StrategyGuide::OnMouseDown() {
    if (m_animation) return;
    GuidePage* page = CurrentPage();
    // A page picture that is zoomed or zooming takes the press for itself: a zoomed one starts
    // zooming out, a moving one is left to finish, and neither the buttons nor the page see the
    // press.
    if (gui::ScaledPicture* busy = page ? page->FindBusyPicture() : nullptr) {
        if (busy->GetState() == gui::ScaledPicture::ZOOMED) busy->SetState(gui::ScaledPicture::ZOOMING_OUT);
        return;
    }
    IMenu::OnMouseDown();
    if (page) page->OnMouseDown();
}

void StrategyGuide::OnMouseUp() {
    if (m_animation) return;
    for (auto& item : m_items) {
        // The first button that reports a finished click acts and ends the handling, so the page
        // links only get a release that no button took.
        if (!item->OnMouseUp(&m_mouse)) continue;
        switch (item->GetId()) {
        case LEFT_ARROW_ID: PreviousPage(); break;
        case RIGHT_ARROW_ID: NextPage(); break;
        case HOME_ID: GoToPage(0); break;
        case CANCEL_ID:
            // Closing keeps m_current, so reopening the guide shows the same page.
            if (m_manager) m_manager->Close(MenuId::STRATEGY_GUIDE, CLOSE_SECONDS);
            break;
        default: break;
        }
        return;
    }
    if (GuidePage* page = CurrentPage()) page->OnClick();
}

void StrategyGuide::Move(const Vector2& delta) {
    IMenu::Move(delta);
    for (auto& page : m_pages) page->Move(delta);
    if (m_pageNumber) m_pageNumber->Move(&delta);
    if (m_back) m_back->Move(&delta);
}

void StrategyGuide::HideItems() {
    IMenu::HideItems();
    for (auto& page : m_pages) page->Hide();
    if (m_pageNumber) m_pageNumber->Hide();
    if (m_back) m_back->Hide();
}

void StrategyGuide::ShowItems() {
    IMenu::ShowItems();
    for (auto& page : m_pages) page->Show();
    if (m_pageNumber) m_pageNumber->Show();
    if (m_back) m_back->Show();
}

void StrategyGuide::NextPage() {
    // Written as m_current + 1 < size, so with 3 pages at index 2 the test is 3 < 3, which fails,
    // and an empty guide never advances.
    if (m_current + 1 < m_pages.size()) {
        ++m_current;
        UpdatePageNumber();
    }
}

void StrategyGuide::PreviousPage() {
    if (m_current > 0) {
        --m_current;
        UpdatePageNumber();
    }
}

void StrategyGuide::GoToPage(std::uint32_t index) {
    if (index >= m_pages.size()) return;
    m_current = index;
    UpdatePageNumber();
}

void StrategyGuide::UpdatePageNumber() {
    if (!m_pageNumber) return;
    // Shows the 1-based index: index 2 of 5 pages gives "( 3/5 )".
    m_pageNumber->SetText(L"( " + std::to_wstring(m_current + 1) + L"/" + std::to_wstring(m_pages.size()) + L" )");
}

} // namespace menu
