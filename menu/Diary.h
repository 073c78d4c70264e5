#pragma once
// The diary (menu id 9): a book of pages of which only the unlocked ones can be read. Pages are unlocked during
// play by the scene script and restored from the player's save file; the diary shows them in the order in which
// they were unlocked (the n-th page shown is the n-th page unlocked, whatever its page number) and turns them
// with two arrows. A newly unlocked page becomes the page shown.

#include "menu/IMenu.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gui {
class Button;
class DiaryText;
class Picture;
} // namespace gui

namespace menu {

// One page of the diary: its texts, drawn first, and its pictures. The page owns its widgets.
struct DiaryPageDesc {
    std::vector<std::unique_ptr<gui::DiaryText>> texts;
    std::vector<std::unique_ptr<gui::Picture>> pictures;
};

class Diary : public IMenu {
public:
    static constexpr int LEFT_ARROW_ID = 0;
    static constexpr int RIGHT_ARROW_ID = 1;
    static constexpr int OK_ID = 4;
    static constexpr float CLOSE_SECONDS = 0.2f;
    static constexpr const char* PAGE_SOUND = "changePage.ogg";

    // Takes ownership of the pages (indexed by page number from 0), the book background and the three buttons,
    // which get their ids here. A null widget is left out. `position` is applied to everything in Init.
    Diary(std::vector<DiaryPageDesc> pages, std::unique_ptr<gui::Picture> back, std::unique_ptr<gui::Button> leftArrow,
          std::unique_ptr<gui::Button> rightArrow, std::unique_ptr<gui::Button> okButton, const Vector2& position);
    ~Diary() override;

    // False when the page is already unlocked; otherwise it is appended and becomes the page shown.
    bool UnlockPage(int page) override;
    // Empties the unlocked list; the index of the page shown is left as it is.
    void ClearUnlockedPages();
    void ClearPages() override { ClearUnlockedPages(); }
    void PreviousPage();
    void NextPage();

    // The background and the widgets, then the page shown (its texts, then its pictures); only the animation
    // while one runs.
    void Render() override;
    // Stores the manager; loads the background, the widgets and every page's widgets; then moves all of them by
    // the menu's position.
    void Init(ResourceManager* resources, Font* font, StringTable* strings, MenuManager* manager) override;
    void Move(const Vector2& delta) override;
    void HideItems() override;
    void ShowItems() override;

    // Index into the unlocked list of the page shown.
    std::uint32_t GetCurrent() const { return m_current; }
    const std::vector<int>& GetUnlocked() const { return m_unlocked; }
    std::size_t GetPageCount() const { return m_pages.size(); }
    const DiaryPageDesc& GetPage(std::size_t index) const { return m_pages.at(index); }
    const Vector2& GetPosition() const { return m_position; }
    const gui::Picture* GetBack() const { return m_back.get(); }
    // The page number shown, or -1 when no unlocked page with a description is shown.
    int GetShownPage() const;

protected:
    void OnItemClicked(gui::IGuiItem& item) override;

private:
    std::vector<DiaryPageDesc> m_pages;
    std::unique_ptr<gui::Picture> m_back;
    std::uint32_t m_current = 0;
    Vector2 m_position;
    std::vector<int> m_unlocked;
};

} // namespace menu
