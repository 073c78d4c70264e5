#pragma once
// The hint widget of the in-game panel: a pot with a lid, a line, a label and a charge arc, with six sparks
// hovering over it. After each use it recharges for a time that depends on the game type and on whether the
// scene is an EyeSpy scene; a press while it recharges does nothing. A completed click that the scene accepts
// lifts and tilts the lid, sends a spark to the hint target, closes the lid and starts the next recharge.

#include "gui/IGuiItem.h"
#include "gui/WidgetSprites.h"

#include <memory>
#include <string>
#include <vector>

class Sprite;
struct lua_State;

namespace gui {

class HintProc;
class HintSpark;
class HintTimer;

// The hint button's description values, in the order its reader reads them.
struct HintButtonDesc {
    // [0]-[3] labels (mode 0, mode 0 pressed, mode 1, mode 1 pressed), [4], [5] the pots of ages 0 and 1, [6] the
    // lid, [7] the line, [8] the spark, [9] the charge-arc picture.
    std::vector<std::string> textures;
    Vector2 lockPos, linePos, topPos, textPos, glowPos, potPos;
    float topAllTime = 0.0f, topWaitTime = 0.0f;
    Vector2 size;
    std::vector<float> lis;
    float casualTime = 0.0f, expertTime = 0.0f, casualTimeIS = 0.0f, expertTimeIS = 0.0f;
};

class HintButton : public IGuiItem {
public:
    enum LidState { LID_REST = 0, LID_RISE = 1, LID_OPEN = 2, LID_WAIT = 3, LID_CLOSE = 4, LID_SINK = 5 };

    explicit HintButton(const HintButtonDesc& desc);
    ~HintButton() override;

    void Render() override;
    bool Update(const Vector2* mouse, float dt) override;
    void OnMouseDown(const Vector2* mouse) override;
    bool OnMouseUp(const Vector2* mouse) override;
    void Move(const Vector2* delta) override;
    void Load(ResourceManager* resources, Font* font, StringTable* strings) override;
    // The age picks the pot.
    void SetState(int age) override;
    void Hide() override {}
    void Show() override {}
    void GetRect(Rect* out) const override;

    // The lid, pot, line, label and charge, without the sparks and the path effect.
    void RenderTop();
    // Label set 0 or 1 (other modes show no label).
    void SetMode(int mode) { m_mode = mode; }
    void RestartRecharge();
    void StartLid();
    // The path effect (not owned; must outlive the button or be replaced by null first).
    void SetHintProc(HintProc* hintProc);
    void SkipWait();
    bool WasClicked() const { return m_clicked; }
    // 1 casual, 2 expert; other values leave the times.
    void SetGameType(int gameType);
    void SetSceneKind(int kind, bool restart);
    bool IsReady() const;

    int GetLidState() const { return m_lidState; }
    float GetLidAngle() const { return m_lidAngle; }
    const Vector2& GetTopPos() const { return m_topPos; }
    std::size_t GetSparkCount() const { return m_sparks.size(); }
    // The spark at `index` (the six hovering ones first, then the launched ones), or null.
    const HintSpark* GetSpark(std::size_t index) const {
        return index < m_sparks.size() ? m_sparks[index].get() : nullptr;
    }
    HintTimer* GetTimer() const { return m_timer.get(); }

private:
    void UpdateLid(float dt);
    void LaunchSpark();
    void RenderParts(bool withSparks);

    Sprite* m_labelPressed[2] = {};
    Sprite* m_label[2] = {};
    Sprite* m_pot[2] = {};
    Sprite* m_line = nullptr;
    Sprite* m_lid = nullptr;
    std::unique_ptr<HintTimer> m_timer;
    HintProc* m_hintProc = nullptr;
    std::vector<std::string> m_textures;
    std::vector<std::unique_ptr<HintSpark>> m_sparks;
    Rect m_rect;
    Vector2 m_lockPos, m_linePos, m_topPos, m_textPos, m_glowPos, m_potPos;
    Vector2 m_lidDown, m_lidUp, m_lidPivot;
    float m_lidAngle = 0.0f;
    float m_lidElapsed = 0.0f;
    float m_topAllTime = 0.0f;
    float m_topWaitTime = 0.0f;
    int m_lidState = LID_REST;
    int m_mode = 0;
    int m_age = 0;
    bool m_clicked = false;
    float m_casualTime = 0.0f, m_expertTime = 0.0f, m_casualTimeIS = 0.0f, m_expertTimeIS = 0.0f;
    WidgetSprites m_ownSprites;
};

// Reads the hint button's description ("textures", "lockPos", "linePos", "topPos", "textPos", "glowPos",
// "potPos", "topAllTime", "topWaitTime", "lis", "size", "casualTimeComplete", "expertTimeComplete",
// "casualTimeISComplete", "expertTimeISComplete") from the table on top of the stack; false and no widget at the
// first missing or mistyped key.
bool LuaToHintButton(lua_State* state, std::unique_ptr<HintButton>& out);

} // namespace gui
