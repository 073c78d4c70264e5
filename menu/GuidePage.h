#pragma once
// One page of the strategy guide: static texts, links to other pages and pictures that zoom up when pressed and
// back on the next press. The pictures are drawn last; the picture that starts zooming moves to the end of the
// list so that it is drawn above the others. The page owns its widgets.

#include "common/ValueTypes.h"

#include <memory>
#include <vector>

class Font;
class ResourceManager;
class StringTable;
namespace gui {
class HyperText;
class ScaledPicture;
class Text;
} // namespace gui

namespace menu {

class StrategyGuide;

class GuidePage {
public:
    using TextList = std::vector<std::unique_ptr<gui::Text>>;
    using LinkList = std::vector<std::unique_ptr<gui::HyperText>>;
    using PictureList = std::vector<std::unique_ptr<gui::ScaledPicture>>;

    GuidePage(TextList texts, LinkList hyperTexts, PictureList pictures);
    ~GuidePage();
    GuidePage(const GuidePage&) = delete;
    GuidePage& operator=(const GuidePage&) = delete;

    // Loads every widget and keeps the guide (not owned; it owns this page).
    void Load(ResourceManager* resources, Font* font, StringTable* strings, StrategyGuide* guide);
    // Links, then texts, then pictures.
    void Render();
    void Update(const Vector2& mouse, float dt);
    // Every picture and link gets the press; the first picture that starts zooming goes to the end of the list.
    void OnMouseDown();
    // Unless a picture is busy, the first link that completes a click sends the guide to its page.
    void OnClick();
    void Move(const Vector2& delta);
    void Hide();
    void Show();
    // The first picture that is zooming up, zoomed or zooming back; null when none is.
    gui::ScaledPicture* FindBusyPicture() const;

    const PictureList& Pictures() const { return m_pictures; }
    const LinkList& HyperTexts() const { return m_hyperTexts; }
    const TextList& Texts() const { return m_texts; }

private:
    PictureList m_pictures;
    LinkList m_hyperTexts;
    TextList m_texts;
    Vector2 m_mouse;
    StrategyGuide* m_guide = nullptr;
};

} // namespace menu
