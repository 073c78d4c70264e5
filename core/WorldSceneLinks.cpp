/*
 * Adapts the GUI's item window, EyeSpy-complete window and mini-view button to the scene's link
 * interfaces. Each forward class holds a raw pointer and passes every call straight through. Links
 * owns the forwards; Attach rebuilds them from the pointers it gets, and LinkTo and
 * LinkEyeSpyWindow hand them to a LayerHolder. Attach comes before linking, and a later Attach
 * destroys forwards that a holder may still point to.
 */
#include "core/WorldSceneLinks.h"

#include "scene/GameParts.h"
#include "scene/LayerButton.h"
#include "scene/LayerHolder.h"
#include "scene/SceneServices.h"

namespace {
// Keeps no state of its own; the window is not owned and must outlive this forward.
class ItemWindowForward : public scene::ItemWindowLink {
public:
    explicit ItemWindowForward(gui::IItemWindow* window) : m_window(window) {}
    // The table is passed by reference, so the window's changes reach the caller.
    void Update(const Vector2& mouse, float dt, std::map<std::string, std::string>& table) override {
        m_window->Update(mouse, dt, table);
    }

private:
    gui::IItemWindow* m_window;
};

class EyeSpyWindowForward : public scene::EyeSpyWindowLink {
public:
    explicit EyeSpyWindowForward(gui::IEyeSpyCompleteWnd* window) : m_window(window) {}
    int GetState() const override { return m_window->GetState(); }
    void OnMouseDown(const Vector2& mouse) override { m_window->OnMouseDown(mouse); }
    void OnMouseUp(const Vector2& mouse) override { m_window->OnMouseUp(mouse); }
    void Update(const Vector2& mouse, float dt) override { m_window->Update(mouse, dt); }

private:
    gui::IEyeSpyCompleteWnd* m_window;
};

class ButtonForward : public scene::LayerButton {
public:
    explicit ButtonForward(gui::IMiniViewButton* button) : m_button(button) {}
    void Update(const Vector2& mouse, float dt) override { m_button->Update(mouse, dt); }
    void OnMouseDown(const Vector2& mouse) override { m_button->OnMouseDown(mouse); }
    void Render() override { m_button->Render(); }
    void SetPosition(const Vector2& centre) override { m_button->SetPosition(centre); }
    bool TakePressed() override { return m_button->TakePressed(); }

private:
    gui::IMiniViewButton* m_button;
};
} // namespace

// Holds the forwards; each is null when Attach got a null pointer for it.
struct WorldSceneLinks::Links {
    std::unique_ptr<ItemWindowForward> itemWindow;
    std::unique_ptr<EyeSpyWindowForward> eyeSpyWnd;
    std::unique_ptr<ButtonForward> button;
};

WorldSceneLinks::WorldSceneLinks() : m_links(std::make_unique<Links>()) {}
WorldSceneLinks::~WorldSceneLinks() = default;

void WorldSceneLinks::Attach(gui::IItemWindow* itemWindow, gui::IEyeSpyCompleteWnd* eyeSpyWnd,
                             gui::IMiniViewButton* button) {
    // A null pointer gives a null forward, and any forward made before is destroyed.
    m_links->itemWindow = itemWindow ? std::make_unique<ItemWindowForward>(itemWindow) : nullptr;
    m_links->eyeSpyWnd = eyeSpyWnd ? std::make_unique<EyeSpyWindowForward>(eyeSpyWnd) : nullptr;
    m_links->button = button ? std::make_unique<ButtonForward>(button) : nullptr;
}

void WorldSceneLinks::LinkTo(LayerHolder& holder) {
    // Both are passed even when null, unlike the EyeSpy window below.
    holder.SetButtons(m_links->button.get());
    holder.SetItemWindow(m_links->itemWindow.get());
}

void WorldSceneLinks::LinkEyeSpyWindow(LayerHolder& holder) {
    // Without a window, SetEyeSpyWindow is not called, so the holder keeps whatever it had.
    if (m_links->eyeSpyWnd) holder.SetEyeSpyWindow(m_links->eyeSpyWnd.get());
}
