#pragma once
// The photo-lab mini-game ("PhotoCreater"): five lens buttons and a cancel button on a photo enlarger. Each lens
// button lowers its lens; when the lens arrives the photo develops one stage if every lens so far came in the
// right order ("TrueOrder"), or falls back one stage otherwise. Five right presses bring the photo to its sixth
// stage; the puzzle is solved when that picture has faded in. Cancel puts every lens back and the photo to its
// first stage.

#include "minigames/MiniGame.h"

#include <memory>
#include <string>
#include <vector>

class Font;
class LuaVM;
class ResourceManager;
class StringTable;

namespace minigames {

class PhotoCreaterButton;
class PhotoCreaterHolder;
class PhotoCreaterPhoto;

class PhotoCreater : public MiniGame {
public:
    static constexpr int TYPE = 15;
    static constexpr int HOLDER_COUNT = 6;

    // Reads every setting from the (already run) settings state; font and strings are not used.
    PhotoCreater(LuaVM& settings, Font* font, StringTable* strings);
    ~PhotoCreater() override;

    std::string SaveSettings() override;
    int GetType() override { return TYPE; }
    int GetState() override { return state; }
    void Skip() override {}
    void Render() override;
    void EditRender() override;
    void Update(float dt, const Vector2& cursor) override;
    void EditUpdate(float dt, const Vector2& cursor) override;
    void OnLButtonDown(const Vector2& cursor) override;
    void EditLButtonDown(const Vector2& cursor) override;
    void EditLButtonUp(const Vector2& cursor) override;

    // For inspection (tests, tools): the pieces stay the kind's.
    const PhotoCreaterPhoto& GetPhoto() const { return *photo; }
    const PhotoCreaterHolder& GetHolder(int index) const { return *holders[index]; }
    const std::vector<std::unique_ptr<PhotoCreaterButton>>& GetButtons() const { return buttons; }
    const std::vector<int>& GetDrawOrder() const { return drawOrder; }

private:
    void ReadSettings(LuaVM& settings);
    void PressLens(int buttonIndex);
    // Cancel: lenses 1 to 5 up, buttons released, the order and the photo back to the start.
    void Reset();
    bool AnyHolderGoingDown() const;

    std::unique_ptr<ResourceManager> resources;
    std::unique_ptr<PhotoCreaterPhoto> photo;
    Vector2 leanseBeginPos;
    Vector2 leanseEndPos;
    Vector2 photoPos;
    Vector2 deltaHolder;
    Vector2 lastCursor;
    std::string leanseName;
    std::string buttonName;
    std::string photoName;
    std::string holderName;
    std::string resourcePath;
    float leanseDownTime = 0.0f;
    float photoShowTime = 0.0f;
    int pressCount = 0;
    int state = MINIGAME_PLAYING;
    bool rightSoFar = true;
    std::vector<std::unique_ptr<PhotoCreaterHolder>> holders;
    std::vector<std::unique_ptr<PhotoCreaterButton>> buttons;
    std::vector<int> drawOrder{0};
    std::vector<int> trueOrder;
    PhotoCreaterButton* dragged = nullptr; // a button of `buttons` while one is moved in layout editing
};

std::unique_ptr<MiniGame> MakePhotoLabGame(LuaVM& settings, Font* font, StringTable* strings);

} // namespace minigames
