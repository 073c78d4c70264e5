/*
 * Loads an item's picture and animates its flight. The flight rests until FlyTo sets a mode.
 * Update then moves it in a straight line from its start to its target while shrinking it to half
 * size, fades it at the target and reports arrival once. Render draws it at the current position
 * and scale. The flight owns its picture and any texture loaded for it alone.
 */
#include "gui/ItemFlight.h"

#include "media/ResourceManager.h"
#include "media/Sprite.h"

namespace gui {

namespace {
// Seconds the item takes to vanish after it has arrived.
constexpr float VANISH_TIME = 0.1f;
constexpr std::uint32_t WHITE = 0x00FFFFFFu;
constexpr const char* ITEM_PICTURE_FOLDER = "data/ItemInBag/";
} // namespace

ItemPicture LoadItemPicture(ResourceManager* itemPictures, const std::string& name) {
    ItemPicture result;
    if (itemPictures) {
        // With a manager given, the file is never tried: a name the manager lacks leaves the
        // picture null.
        if (Sprite* sprite = itemPictures->GetSprite(name.c_str())) result.picture = std::make_unique<Sprite>(*sprite);
        return result;
    }
    EngineRef engine;
    if (!engine.get()) return result;
    const std::string file = ITEM_PICTURE_FOLDER + name;
    result.ownTexture = engine->Texture_Load(file.c_str());
    // A file that fails to load is logged and still yields a sprite below, over texture 0 with
    // zero size.
    if (!result.ownTexture) LogPictureRefusal(engine.get(), file.c_str());
    float w = 0.0f, h = 0.0f;
    if (result.ownTexture) {
        w = static_cast<float>(engine->Texture_GetWidth(result.ownTexture, true));
        h = static_cast<float>(engine->Texture_GetHeight(result.ownTexture, true));
    }
    result.picture = std::make_unique<Sprite>(result.ownTexture, 0.0f, 0.0f, w, h);
    return result;
}

ItemFlight::ItemFlight(std::unique_ptr<Sprite> picture, const Vector2& from, const Vector2& to, float duration,
                       const std::string& name, HTEXTURE ownTexture)
    : m_picture(std::move(picture)), m_position(from), m_start(from), m_target(to), m_duration(duration),
      m_name(name), m_texture(ownTexture) {
    if (m_picture) m_picture->SetHotSpot(m_picture->GetWidth() * 0.5f, m_picture->GetHeight() * 0.5f);
}

ItemFlight::~ItemFlight() {
    // The picture goes before the texture it may have been made from.
    m_picture.reset();
    if (m_texture && m_engine.get()) m_engine->Texture_Free(m_texture);
}

bool ItemFlight::Update(float dt) {
    switch (m_mode) {
    case MODE_FLYING:
        // A duration of 0 or less ends the flight on its first step, so the division below never
        // sees zero.
        if (m_duration <= m_elapsed) {
            m_position = m_target;
            m_scale = 0.5f;
            m_elapsed = 0.0f;
            m_mode = MODE_VANISHING;
            return false;
        }
        {
            // Elapsed time grows after use, so the first step draws the start point at full size.
            // With duration 2 and 1 second elapsed, t is 0.5, the position is midway and the scale
            // is 0.75.
            const float t = m_elapsed / m_duration;
            m_position = m_start * (1.0f - t) + m_target * t;
            m_scale = 1.0f - 0.5f * t;
        }
        m_elapsed += dt;
        return false;
    case MODE_VANISHING:
        if (m_elapsed >= VANISH_TIME) {
            if (m_picture) m_picture->SetColor(WHITE);
            m_mode = MODE_RESTING; // reported once; it stays invisible at the target
            return true;
        }
        if (m_picture) {
            // The fade is measured against the flight's time, so it drops only a little before the tenth
            // of a second is over. A flight of no time has nothing to fade against and shows fully.
            float left = m_duration > 0.0f ? 1.0f - m_elapsed / m_duration : 1.0f;
            if (left < 0.0f) left = 0.0f;
            // The alpha goes into the top byte over white; with duration 2 and 0.05 elapsed, left
            // is 0.975 and alpha 248.
            const auto alpha = static_cast<std::uint32_t>(255.0f * left);
            m_picture->SetColor((alpha << 24) | WHITE);
        }
        m_elapsed += dt;
        return false;
    default:
        return false;
    }
}

void ItemFlight::Render() {
    if (m_picture) m_picture->RenderExAt(m_position, 0.0f, m_scale, m_scale);
}

void ItemFlight::FlyTo(int mode, const Vector2* target) {
    m_mode = mode;
    if (target) m_target = *target;
    m_elapsed = 0.0f;
    m_scale = 1.0f;
}

} // namespace gui
