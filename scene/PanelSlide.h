#pragma once
// The in-game panel sliding off the screen for a comic and back afterwards, as three pieces (left, bottom and
// right) captured once from the panel's layers.

#include "scene/GameParts.h"

#include <memory>

class PanelPiece;

class PanelSlide : public gui::IPanelSlide {
public:
    // Captures the three layers of `panel` (which must outlive the slide) as it looks for scene type `panelKind`.
    PanelSlide(gui::IGamePlayPanel* panel, float seconds, int panelKind);
    ~PanelSlide() override;

    // Every piece takes the direction (1 out, 0 in), then "guiGoCome.ogg" plays.
    void Start(int direction) override;
    // True when every piece has arrived in place.
    bool Update(float dt) override;
    void Render() override;
    void RedrawTargets() override;

    const PanelPiece& GetPiece(int kind) const { return *m_pieces[kind]; }

private:
    std::unique_ptr<PanelPiece> m_pieces[3];
};

namespace gui {
// The maker for the `panelSlide` slot of GuiPartReaders.
std::unique_ptr<IPanelSlide> MakePanelSlide(IGamePlayPanel* panel, float seconds, int panelKind);
} // namespace gui
