/*
 * Holds one guide page's widgets and passes every call on to each list. Presses and clicks use the
 * mouse point stored by the last Update. A press may reorder the pictures. A click on a link asks
 * the guide to change page, unless a picture is busy.
 */
#include "menu/GuidePage.h"

#include "gui/HyperText.h"
#include "gui/ScaledPicture.h"
#include "gui/Text.h"
#include "menu/StrategyGuide.h"

#include <utility>

namespace menu {

GuidePage::GuidePage(TextList texts, LinkList hyperTexts, PictureList pictures)
    : m_pictures(std::move(pictures)), m_hyperTexts(std::move(hyperTexts)), m_texts(std::move(texts)) {}

GuidePage::~GuidePage() = default;

void GuidePage::Load(ResourceManager* resources, Font* font, StringTable* strings, StrategyGuide* guide) {
    m_guide = guide;
    for (auto& picture : m_pictures) picture->Load(resources, font, strings);
    for (auto& link : m_hyperTexts) link->Load(resources, font, strings);
    for (auto& text : m_texts) text->Load(resources, font, strings);
}

void GuidePage::Render() {
    for (auto& link : m_hyperTexts) link->Render();
    for (auto& text : m_texts) text->Render();
    for (auto& picture : m_pictures) picture->Render();
}

void GuidePage::Update(const Vector2& mouse, float dt) {
    for (auto& picture : m_pictures) picture->Update(&mouse, dt);
    for (auto& link : m_hyperTexts) link->Update(&mouse, dt);
    for (auto& text : m_texts) text->Update(&mouse, dt);
    // Stored after the widgets' updates. OnMouseDown and OnClick have no point of their own, so
    // they act on where the mouse was at the last frame.
    m_mouse = mouse;
}

gui::ScaledPicture* GuidePage::FindBusyPicture() const {
    for (const auto& picture : m_pictures)
        if (picture->GetState() != gui::ScaledPicture::AT_REST) return picture.get();
    return nullptr;
}

void GuidePage::OnMouseDown() {
    for (auto& picture : m_pictures) picture->OnMouseDown(&m_mouse);
    for (auto& link : m_hyperTexts) link->OnMouseDown(&m_mouse);
    // Pictures render last, in list order, so swapping the one that began zooming with the last
    // entry draws it above the rest: for A, B, C with B zooming, the order becomes A, C, B.
    for (auto& picture : m_pictures) {
        if (picture->GetState() != gui::ScaledPicture::ZOOMING_IN) continue;
        std::swap(picture, m_pictures.back());
        break;
    }
}

void GuidePage::OnClick() {
    // While any picture is not at rest, the release reaches no link.
    if (FindBusyPicture()) return;
    for (auto& link : m_hyperTexts) {
        if (!link->OnMouseUp(&m_mouse)) continue;
        // A link with page 3 sends the guide to index 2.
        const int page = link->GetJumpPage();
        // Pages are counted from 1 in the data; 0 and negative numbers lead nowhere.
        if (m_guide && page >= 1) m_guide->GoToPage(static_cast<unsigned>(page - 1));
        return;
    }
}

void GuidePage::Move(const Vector2& delta) {
    for (auto& picture : m_pictures) picture->Move(&delta);
    for (auto& link : m_hyperTexts) link->Move(&delta);
    for (auto& text : m_texts) text->Move(&delta);
}

void GuidePage::Hide() {
    for (auto& link : m_hyperTexts) link->Hide();
    for (auto& text : m_texts) text->Hide();
    for (auto& picture : m_pictures) picture->Hide();
}

void GuidePage::Show() {
    for (auto& link : m_hyperTexts) link->Show();
    for (auto& text : m_texts) text->Show();
    for (auto& picture : m_pictures) picture->Show();
}

} // namespace menu
