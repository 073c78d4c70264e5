/*
 * A photo-and-lens puzzle kind ("Leanse", type 16) that builds, from the settings, a row of
 * direction buttons and a frame carrying the big photo. The settings must be read first: the
 * pictures, the buttons and the frame all take the resource manager and names that ReadSettings
 * fills in. Play ends, solved, once the frame's rectangle holds "CompletePoint". In the layout
 * editor the buttons can be dragged, and SaveSettings writes their current centres back.
 */
#include "minigames/lens/LensGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"

namespace minigames {

namespace {

constexpr int LEANSE_TYPE = 16;
// Fails the build unless the factory's name table gives "Leanse" at this type, so GetType and the
// table agree.
static_assert(MiniGameTypeNames[LEANSE_TYPE] == "Leanse");
// The small photo is drawn a little smaller than its picture, so the frame's rods show around it.
constexpr float SMALL_PHOTO_SCALE = 0.97f;

} // namespace

Leanse::Leanse(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    ReadSettings(settings);
    if (m_resources) {
        m_fotoSmall = m_resources->GetSprite(m_fotoSmallName.c_str());
        m_fotoBig = m_resources->GetSprite(m_fotoBigName.c_str());
        // Centred hot spots let each photo be drawn centred on a point; a photo the manager lacks
        // stays null and is skipped.
        for (Sprite* photo : {m_fotoSmall, m_fotoBig})
            if (photo) photo->SetHotSpot(photo->width * 0.5f, photo->height * 0.5f);
    }
    std::vector<Vector2> centres;
    ReadSetting(settings.GetState(), "Buttons", centres);
    // Button i, counted from 0, gets direction i and the picture name ButtonName followed by i +
    // 1: the third centre gives direction 2 and the name ending in "3".
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int direction = static_cast<int>(i);
        m_buttons.push_back(std::make_unique<LeanseButton>(m_resources.get(), m_buttonName + std::to_string(i + 1),
                                                           this, centres[i], direction, m_speed));
    }
    LeanseFrameDesc desc;
    desc.fotoPos = m_fotoPos;
    desc.frameSize = m_frameSize;
    desc.deltaFrame = m_deltaFrame;
    desc.deltaFieldLeft = m_deltaFieldLeft;
    desc.deltaFieldRight = m_deltaFieldRight;
    desc.linkName = m_linkName;
    desc.rollName = m_rollName;
    desc.frameName = m_frameName;
    desc.leanseName = m_leanseName;
    // The big photo was fetched above; it is null when there is no resource manager or no such
    // sprite.
    desc.fotoBig = m_fotoBig;
    m_frame = std::make_unique<LeanseFrame>(m_resources.get(), desc);
}

Leanse::~Leanse() = default;

void Leanse::ReadSettings(LuaVM& settings) {
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* L = settings.GetState();
    ReadSetting(L, "ButtonName", m_buttonName);
    ReadSetting(L, "RollName", m_rollName);
    ReadSetting(L, "LinkName", m_linkName);
    ReadSetting(L, "FrameName", m_frameName);
    ReadSetting(L, "LeanseName", m_leanseName);
    ReadSetting(L, "FotoSmall", m_fotoSmallName);
    ReadSetting(L, "FotoBig", m_fotoBigName);
    ReadSetting(L, "FotoPos", m_fotoPos);
    ReadSetting(L, "FrameSize", m_frameSize);
    ReadSetting(L, "DeltaFieldLeft", m_deltaFieldLeft);
    ReadSetting(L, "DeltaFieldRight", m_deltaFieldRight);
    ReadSetting(L, "DeltaFrame", m_deltaFrame);
    ReadSetting(L, "CompletePoint", m_completePoint);
    ReadSetting(L, "Speed", m_speed);
}

int Leanse::GetType() { return LEANSE_TYPE; }

std::string Leanse::SaveSettings() {
    std::string out = SettingsHeader("Leanse", '\'', m_resourcePath, '\'', false);
    const std::pair<const char*, const std::string*> names[] = {
        {"ButtonName", &m_buttonName}, {"RollName", &m_rollName},   {"LinkName", &m_linkName},
        {"FrameName", &m_frameName},   {"LeanseName", &m_leanseName}, {"FotoSmall", &m_fotoSmallName},
        {"FotoBig", &m_fotoBigName},
    };
    for (const auto& [key, value] : names) out += SettingsLine(key, QuoteString(*value, '\''));
    const std::pair<const char*, const Vector2*> points[] = {
        {"FotoPos", &m_fotoPos},       {"DeltaFieldLeft", &m_deltaFieldLeft}, {"DeltaFieldRight", &m_deltaFieldRight},
        {"DeltaFrame", &m_deltaFrame}, {"CompletePoint", &m_completePoint},
    };
    for (const auto& [key, value] : points) out += SettingsLine(key, FormatPoint(*value));
    out += SettingsLine("Speed", FormatFloat(m_speed));
    out += "FrameSize= " + FormatPoint(m_frameSize) + "\n";
    out += "Buttons =\n{\n";
    // The centres are taken from the buttons now, so drags made in the layout editor are saved;
    // entries are separated by commas, with none after the last.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        out += "\t" + FormatPoint(m_buttons[i]->GetCentre());
        if (i + 1 < m_buttons.size()) out += ",";
        out += "\n";
    }
    out += "}\n\n";
    return out;
}

// ---- play ----

void Leanse::Update(float dt, const Vector2& cursor) {
    // A button held when the frame starts shows the held-item cursor this frame, even if its press ends now.
    bool held = false;
    for (auto& button : m_buttons) {
        held = held || button->IsPressed();
        button->Update(dt, cursor);
    }
    if (m_frame) {
        Rect view;
        // The frame's rectangle is centred on its position: a frame at (500, 300) of size 200 x
        // 100 spans x 400..600 and y 250..350, so a CompletePoint of (550, 340) solves it. Nothing
        // here sets the state back to playing.
        view.SetCentreSize(m_frame->GetPosition(), m_frame->GetSize().x, m_frame->GetSize().y);
        if (view.TestPoint(m_completePoint)) m_state = MINIGAME_SOLVED;
    }
    // The pointing hand over a button that a press would take, as over every pressable piece of a mini-game;
    // once solved, presses go to the scene instead.
    if (held || m_state != MINIGAME_PLAYING) return;
    for (auto& button : m_buttons) {
        // Only the first button in list order that holds the cursor turns it into the hand.
        if (button->Contains(cursor)) {
            actions::SetCursor("hand");
            return;
        }
    }
}

void Leanse::OnLButtonDown(const Vector2& cursor) {
    for (auto& button : m_buttons) {
        if (button->Contains(cursor)) {
            // Only the first button under the cursor is pressed, so overlapping buttons never
            // press together.
            button->Press();
            return;
        }
    }
}

void Leanse::OnLButtonUp(const Vector2& /*cursor*/) {
    // The release goes to every button wherever the cursor is, so a press that slid off its button
    // still ends.
    for (auto& button : m_buttons) button->Release();
}

void Leanse::MoveFrame(const Vector2& step) {
    if (m_frame) m_frame->Move(step);
}

void Leanse::Render() {
    // In play only pressed buttons are drawn, and the frame last, over the small photo.
    for (auto& button : m_buttons)
        if (button->IsPressed()) button->Render();
    if (m_fotoSmall) m_fotoSmall->RenderExAt(m_fotoPos, 0.0f, SMALL_PHOTO_SCALE, SMALL_PHOTO_SCALE);
    RenderFrame();
}

void Leanse::RenderFrame() {
    if (m_frame) m_frame->Render();
}

// ---- layout editing ----

void Leanse::EditRender() {
    for (auto& button : m_buttons) button->Render();
    // The editor draws every button and the photo unscaled.
    if (m_fotoSmall) m_fotoSmall->RenderAt(m_fotoPos);
    RenderFrame();
}

void Leanse::EditLButtonDown(const Vector2& cursor) {
    for (auto& button : m_buttons) {
        if (button->Contains(cursor)) {
            m_dragged = button.get();
            return;
        }
    }
}

void Leanse::EditUpdate(float /*dt*/, const Vector2& cursor) {
    // m_lastCursor follows the cursor on every update, so a drag moves the button by the cursor's
    // travel since the previous update, not since the press.
    if (m_dragged) m_dragged->MoveBy(cursor - m_lastCursor);
    m_lastCursor = cursor;
}

// Dropping the drag target stops the moves in EditUpdate.
void Leanse::EditLButtonUp(const Vector2& /*cursor*/) { m_dragged = nullptr; }

std::unique_ptr<MiniGame> MakeLensGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<Leanse>(settings, font, strings);
}

} // namespace minigames
