#include "scene/ComicsStrings.h"

#include "scene/ScriptActions.h"
#include "common/TextConvert.h"
#include "luaVM/LuaReaders.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "media/TextFit.h"
#include "platform/engine/Engine.h"
#include "scene/CaptionLine.h"

#include <algorithm>

namespace {
constexpr const char* EFFECTS_FOLDER = "data/sounds/effects/";
constexpr const char* NARRATOR_FOLDER = "narrator/";
// Text sizes are in units of 32.
constexpr float TEXT_SIZE_UNIT = 1.0f / 32.0f;
// Captions still on the screen at once: a script that adds captions every frame never piles up more.
constexpr std::size_t MAX_CAPTIONS = 16;
} // namespace

ComicsStrings::ComicsStrings(float showTime, float hideTime, float textSize, const Vector2& pos,
                             const ColorRGB& color, const Vector2& size, float minTime, float coofTime)
    : m_showTime(showTime), m_hideTime(hideTime),
      m_scale(BoundTextScale(textSize * TEXT_SIZE_UNIT, "ComicsStrings")), m_minTime(minTime),
      m_coofTime(coofTime), m_pos(pos), m_size(size), m_color(color) {}

ComicsStrings::~ComicsStrings() = default;

void ComicsStrings::SetUp(StringTable* strings, Font* font, SoundManager* sound) {
    m_strings = strings;
    m_font = font;
    m_sound = sound;
}

void ComicsStrings::AddString(const std::wstring& key) {
    if (!m_captions.empty()) m_captions.back()->FadeOut();
    const wchar_t* text = m_strings ? m_strings->GetString(key.c_str()) : nullptr;
    const std::string narrowKey = ToNarrow(key);
    if (!text) {
        m_soundName.clear();
        // "none" only fades the current caption; any other key the table lacks says so on the screen, as every
        // missing text of the game does.
        if (narrowKey != "none") {
            EngineRef engine;
            engine->System_Log("Caption '%s' is not in the string table", narrowKey.c_str());
            actions::ShowMissingKey(narrowKey);
        }
        return;
    }
    // The oldest captions, long faded or not, make room first.
    while (m_captions.size() >= MAX_CAPTIONS) m_captions.erase(m_captions.begin());
    m_captions.push_back(
        std::make_unique<CaptionLine>(m_font, m_showTime, m_hideTime, m_scale, text, m_pos, m_size, m_color));
    m_soundName = NARRATOR_FOLDER + narrowKey + ".ogg";
    // A caption whose recording is missing keeps its sound name: it is paced by the minimum time, not by its
    // length, which paces only the caption left on the screen after a key without text.
    if (m_sound) m_sound->PlaySound(EFFECTS_FOLDER + m_soundName, false);
}

float ComicsStrings::GetTime() const {
    if (m_captions.empty()) return m_minTime;
    float t = 0.0f;
    if (m_soundName.empty())
        t = static_cast<float>(m_captions.back()->GetLength()) * m_coofTime;
    else if (m_sound)
        t = m_sound->GetSoundLength(m_soundName);
    return t > 0.0f && t >= m_minTime ? t : m_minTime;
}

void ComicsStrings::Skip() {
    if (m_sound && !m_soundName.empty()) m_sound->StopSound(EFFECTS_FOLDER + m_soundName);
    for (const auto& caption : m_captions) caption->Finish();
}

void ComicsStrings::Update(float dt) {
    for (const auto& caption : m_captions) caption->Update(dt);
    std::erase_if(m_captions, [](const auto& caption) { return caption->GetState() == CaptionLine::FINISHED; });
}

void ComicsStrings::Render() {
    for (const auto& caption : m_captions) caption->Render();
}

void ComicsStrings::RedrawTargets() {
    for (const auto& caption : m_captions) caption->Redraw();
}

namespace gui {
std::unique_ptr<IComicsStrings> LuaToComicsStrings(lua_State* state) {
    if (!IsLuaTable(state, -1)) return nullptr;
    float showTime = 0.0f, hideTime = 0.0f, textSize = 0.0f, minTime = 0.0f, coofTime = 0.0f;
    Vector2 pos, size;
    ColorRGB color;
    if (!(GetLuaField(state, -1, "showTime", showTime) && GetLuaField(state, -1, "hideTime", hideTime) &&
          GetLuaField(state, -1, "textSize", textSize) && GetLuaField(state, -1, "minTime", minTime) &&
          GetLuaField(state, -1, "coofTime", coofTime) && GetLuaField(state, -1, "pos", pos) &&
          GetLuaField(state, -1, "size", size) && GetLuaField(state, -1, "color", color)))
        return nullptr;
    return std::make_unique<ComicsStrings>(showTime, hideTime, textSize, pos, color, size, minTime, coofTime);
}
} // namespace gui
