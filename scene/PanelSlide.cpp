/*
 * Moves the three panel pieces (left, bottom, right) as one. They share one duration and panel
 * kind, all take the direction given at Start, and the slide reports done only once every piece
 * has arrived in place.
 */
#include "scene/PanelSlide.h"

#include "actions/Actions.h"
#include "scene/PanelPiece.h"

PanelSlide::PanelSlide(gui::IGamePlayPanel* panel, float seconds, int panelKind) {
    // Kinds 0..2 are the piece's LEFT, BOTTOM and RIGHT. Each piece captures its layer as it is
    // built.
    for (int kind = 0; kind < 3; ++kind) m_pieces[kind] = std::make_unique<PanelPiece>(panel, kind, seconds, panelKind);
}

PanelSlide::~PanelSlide() = default;

void PanelSlide::Start(int direction) {
    for (const auto& piece : m_pieces) piece->SetDirection(direction);
    // The sound plays once per Start, after all three directions are set.
    actions::PlayEffectSound("guiGoCome.ogg", false);
}

bool PanelSlide::Update(float dt) {
    bool done = true;
    // Every piece moves, even after one has answered false.
    for (const auto& piece : m_pieces) done = piece->Update(dt) && done;
    return done;
}

void PanelSlide::Render() {
    for (const auto& piece : m_pieces) piece->Render();
}

void PanelSlide::RedrawTargets() {
    for (const auto& piece : m_pieces) piece->Redraw();
}

namespace gui {
std::unique_ptr<IPanelSlide> MakePanelSlide(IGamePlayPanel* panel, float seconds, int panelKind) {
    return std::make_unique<PanelSlide>(panel, seconds, panelKind);
}
} // namespace gui
