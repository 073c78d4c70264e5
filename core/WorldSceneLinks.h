#pragma once
// What a scene's layer holder is given of the game world: the item window, the EyeSpy-complete window and the
// mini-view button, each seen through the scene model's own small interface. The world owns the pieces; these
// links only forward to them and must go before them.

#include <memory>

class LayerHolder;
namespace gui {
class IEyeSpyCompleteWnd;
class IItemWindow;
class IMiniViewButton;
} // namespace gui

class WorldSceneLinks {
public:
    WorldSceneLinks();
    ~WorldSceneLinks();
    WorldSceneLinks(const WorldSceneLinks&) = delete;
    WorldSceneLinks& operator=(const WorldSceneLinks&) = delete;

    // The world's pieces (not owned; any may be null, which leaves that link out).
    void Attach(gui::IItemWindow* itemWindow, gui::IEyeSpyCompleteWnd* eyeSpyWnd, gui::IMiniViewButton* button);
    // Gives a new scene its button and item window.
    void LinkTo(LayerHolder& holder);
    // Links the EyeSpy-complete window to the scene (the script's EyeSpy-window call); nothing without one.
    void LinkEyeSpyWindow(LayerHolder& holder);

private:
    struct Links;
    std::unique_ptr<Links> m_links;
};
