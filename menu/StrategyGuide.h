#pragma once
// The strategy guide (menu id 0): a paged book of hints opened from the in-game panel. Arrows turn the pages, home
// goes back to the first, cancel closes the guide, links on a page jump to other pages, and pictures zoom up when
// pressed and back on the next press (which does nothing else). A text shows "( page/count )". The page shown
// survives closing and reopening.

#include "menu/IMenu.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gui {
class Button;
class Picture;
class Text;
} // namespace gui

namespace menu {

class GuidePage;

class StrategyGuide : public IMenu {
public:
    static constexpr int LEFT_ARROW_ID = 0;
    static constexpr int RIGHT_ARROW_ID = 1;
    static constexpr int HOME_ID = 2;
    static constexpr int CANCEL_ID = 3;
    static constexpr float CLOSE_SECONDS = 0.2f;

    // Takes ownership of everything given; the buttons get their ids here. `position` moves it all in Init.
    // A guide without pages draws and answers only its buttons.
    StrategyGuide(std::vector<std::unique_ptr<GuidePage>> pages, std::unique_ptr<gui::Picture> back,
                  std::unique_ptr<gui::Button> leftArrow, std::unique_ptr<gui::Button> rightArrow,
                  std::unique_ptr<gui::Button> home, std::unique_ptr<gui::Button> cancel,
                  std::unique_ptr<gui::Text> pageNumber, const Vector2& position);
    ~StrategyGuide() override;

    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    void Render() override;
    bool Update(const Vector2& mouse, float dt, bool& finished) override;
    // A zoomed picture only zooms back; while one zooms the press is ignored; otherwise buttons, then the page.
    void OnMouseDown() override;
    // The first button that completes a click acts; without one, the page's links.
    void OnMouseUp() override;
    void Move(const Vector2& delta) override;
    void HideItems() override;
    void ShowItems() override;

    void NextPage();
    void PreviousPage();
    // An index past the last page is ignored.
    void GoToPage(std::uint32_t index);
    // Sets the page text to "( page/count )".
    void UpdatePageNumber();

    std::uint32_t GetCurrentPage() const { return m_current; }
    std::size_t GetPageCount() const { return m_pages.size(); }
    GuidePage* GetPage(std::size_t index) const;
    gui::Text* GetPageNumberText() const { return m_pageNumber.get(); }

private:
    GuidePage* CurrentPage() const { return GetPage(m_current); }

    std::vector<std::unique_ptr<GuidePage>> m_pages;
    std::unique_ptr<gui::Text> m_pageNumber;
    std::unique_ptr<gui::Picture> m_back;
    std::uint32_t m_current = 0;
    Vector2 m_position;
};

} // namespace menu
