/*
 * Keeps one bag entry's picture, parts counter, name plate and moves. The constructor picks the
 * picture, scales it to fit FIT_SIZE and sizes the name plate. Each frame the bag calls Update,
 * which first steps a running fly-back tween, then the particle effect, the grow-in and the hover
 * and wobble looks; Render, RenderAt and RenderName then draw the result. Take, Release, FlyTo and
 * Update all overwrite the same colour, scale, angle and position, so the last of these calls in a
 * frame decides the look.
 */
#include "gui/BagItem.h"

#include "common/TextConvert.h"
#include "gui/ItemRecord.h"
#include "scene/TextLayout.h"
#include "media/Font.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "media/StringTable.h"
#include "scene/NineSpriteFrame.h"
#include "scene/SceneEffects.h"
#include "scene/Tween.h"

#include <cmath>

namespace gui {

namespace {

constexpr const char* PICTURE_FOLDER = "data/ItemInBag/";
constexpr const char* NAME_PAD = "data/gui/Gameplay/NamesPad";
constexpr float NAME_SCALE = 0.75f;
constexpr float GROW_SECONDS = 0.3f;
constexpr float TAKEN_SCALE = 0.75f;
constexpr float MISSED_SCALE = 0.5f;
constexpr float FLY_SECONDS_PER_PIXEL = 0.0014f;
constexpr float WOBBLE_AMPLITUDE = 0.03f;
constexpr float WOBBLE_RATE = 0.6366197f * 15.0f;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t FAINT = 0x64FFFFFFu;
constexpr int ALIGN_CENTRE_BOX = 10;

// Shrinks a picture wider or taller than FIT_SIZE and never enlarges one: 128 gives 64 / 128 =
// 0.5, while 40 gives 1.
float FitScale(float size) { return size > BagItem::FIT_SIZE ? BagItem::FIT_SIZE / size : 1.0f; }

} // namespace

BagItem::BagItem(const Vector2& position, const std::string& name, int slotIndex, const ItemRecord* record,
                 int partIndex, int itemState, const BagItemSources& sources)
    : slot(slotIndex), state(itemState), m_record(record), m_font(sources.font), m_target(position),
      m_position(position), m_name(name) {
    // Without a record the total stays 0, and the starting count of 1 already reaches it, so no
    // counter shows and IsComplete is true.
    if (m_record) {
        m_total = static_cast<int>(m_record->GetParts().size());
        // A part index out of range adds no part name, but the item still counts as having one
        // part collected.
        if (partIndex >= 0 && partIndex < m_total) m_parts.push_back(m_record->GetParts()[partIndex]);
    }
    if (sources.strings) LookUpText(sources.strings, ToWide(name), m_nameText);
    LoadPicture(sources.itemPictures);
    if (m_picture) {
        m_baseScale = Vector2(FitScale(m_picture->GetWidth()), FitScale(m_picture->GetHeight()));
        m_scale = m_baseScale;
    }
    RebuildCounter();

    // A plate needs translated name text, a font and the gui resources. Without any one of them
    // the item has no plate, and RenderName draws nothing.
    Sprite* pad = !m_nameText.empty() && m_font && sources.gui ? sources.gui->GetSprite(NAME_PAD) : nullptr;
    if (pad) {
        // The text is measured at the font scale RenderName prints at, so the frame fits the
        // printed name.
        FontStyleScope measure(m_font, NAME_SCALE);
        const Vector2 size(m_font->GetStringWidth(m_nameText.c_str()), m_font->GetStringHeight(m_nameText.c_str()));
        m_namePlate = std::make_unique<NineSpriteFrame>(*pad, size);
    }
}

BagItem::~BagItem() {
    // The picture built on m_texture is released before that texture is freed.
    m_picture.reset();
    if (m_texture && m_engine.get()) m_engine->Texture_Free(m_texture);
    m_emitter = scene::DeleteEffect(m_emitter);
}

void BagItem::LoadPicture(ResourceManager* itemPictures) {
    // The manager's sprite is copied, so the hot spot and colours set on it here change only this
    // item's copy.
    if (itemPictures) {
        // A name the item pictures do not hold shows no picture, as a missing file would.
        if (Sprite* sprite = itemPictures->GetSprite(m_name.c_str())) m_picture = std::make_unique<Sprite>(*sprite);
    } else if (m_engine.get()) {
        const std::string file = PICTURE_FOLDER + m_name;
        m_texture = m_engine->Texture_Load(file.c_str());
        // A failed load still makes a sprite, with no texture and a size of 0 by 0; FitScale then
        // gives 1 for both axes.
        if (!m_texture) LogPictureRefusal(m_engine.get(), file.c_str());
        float w = 0.0f, h = 0.0f;
        if (m_texture) {
            w = static_cast<float>(m_engine->Texture_GetWidth(m_texture, true));
            h = static_cast<float>(m_engine->Texture_GetHeight(m_texture, true));
        }
        m_picture = std::make_unique<Sprite>(m_texture, 0.0f, 0.0f, w, h);
    }
    // With the hot spot at the picture's centre, m_position is the centre for drawing, scaling and
    // turning.
    if (m_picture) m_picture->SetHotSpot(m_picture->GetWidth() * 0.5f, m_picture->GetHeight() * 0.5f);
}

void BagItem::RebuildCounter() {
    m_counter.clear();
    // With 1 of 3 parts in, the counter reads 1/3. Once all 3 are in, it is empty and Render draws
    // no counter.
    if (m_collected < m_total) m_counter = std::to_wstring(m_collected) + L"/" + std::to_wstring(m_total);
}

Vector2 BagItem::GetNamePlateSize() const { return m_namePlate ? m_namePlate->GetSize() : Vector2(0.0f, 0.0f); }

const std::string& BagItem::GetName() const { return m_record ? m_record->GetName() : m_name; }

bool BagItem::Contains(const Vector2& point) const {
    // The hit area is a FIT_SIZE square centred on the position, whatever size the picture really
    // is.
    return Rect(m_position, FIT_SIZE, FIT_SIZE).TestPoint(point);
}

void BagItem::AddPart(const std::string& part) {
    ++m_collected;
    RebuildCounter();
    m_parts.push_back(part);
}

void BagItem::StartGrowIn() {
    // Setting the scale and the clock to 0 restarts the grow-in, which Update runs while the clock
    // is not negative.
    m_scale = Vector2(0.0f, 0.0f);
    m_growClock = 0.0f;
}

void BagItem::Take() {
    taken = true;
    m_color = FAINT;
    m_scale = Vector2(TAKEN_SCALE, TAKEN_SCALE);
}

void BagItem::Release() {
    taken = false;
    wobble = false;
    m_color = WHITE;
    m_scale = Vector2(MISSED_SCALE, MISSED_SCALE);
}

void BagItem::Shift(const Vector2& delta) {
    m_position += delta;
    // A running tween keeps its own end point. When it finishes, Update snaps the item to
    // m_target, so the shift takes effect then.
    m_target += delta;
}

void BagItem::FlyTo(const Vector2& from, const std::string& effectName) {
    taken = false;
    wobble = false;
    m_color = WHITE;
    // During a running flight m_position is somewhere along the way, so the slot is taken from the
    // earlier move's end instead.
    const Vector2 slotPoint = m_move ? m_target : m_position;
    // The quarter turn is +90 when the slot lies right of `from`, and -90 otherwise, including
    // when it is straight above or below.
    const float side = slotPoint.x - from.x > 0.0f ? 1.0f : -1.0f;
    m_move = std::make_unique<Tween>(from, slotPoint, Vector2(TAKEN_SCALE, TAKEN_SCALE),
                                     Vector2(MISSED_SCALE, MISSED_SCALE), 0.0f, 90.0f * side, Vector2(0.0f, 0.0f),
                                     FLY_SECONDS_PER_PIXEL, 1, 0.0f);
    m_target = slotPoint;
    m_position = from;
    m_scale = Vector2(TAKEN_SCALE, TAKEN_SCALE);
    m_angle = 0.0f;
    // Any earlier effect is deleted before a new one starts, so only one emitter index is ever
    // held.
    m_emitter = scene::DeleteEffect(m_emitter);
    if (!effectName.empty()) m_emitter = scene::StartEffect(effectName, from, false);
}

void BagItem::Update(float dt, const Vector2& mouse) {
    m_mouse = mouse;
    // ---- a running move ends with the item at rest in its slot ----
    if (m_move) {
        // The tween's colour and alpha go into locals and are dropped; only position, scale and
        // angle are taken from it.
        ColorRGB colour;
        float alpha = 1.0f;
        if (m_move->Update(dt, &m_position, &colour, &m_scale, &alpha, &m_angle)) {
            m_move.reset();
            m_position = m_target;
            m_angle = 0.0f;
            m_color = WHITE;
            scene::InterruptEffect(m_emitter);
            wobble = false;
            // Returning here skips the effect, grow-in, hover and wobble steps for the landing
            // frame.
            return;
        }
    }
    if (m_emitter >= 0) {
        scene::MoveEffect(m_emitter, m_position);
        // The effect follows the item, and the result of DropStoppedEffect replaces the held
        // index.
        m_emitter = scene::DropStoppedEffect(m_emitter);
    }
    // ---- grow-in ----
    if (m_growClock >= 0.0f) {
        if (m_growClock < GROW_SECONDS) {
            // The scale is set before the clock advances, so the first frame shows scale 0. At
            // 0.15 s of 0.3 s the scale is half the base scale.
            m_scale = m_baseScale * (m_growClock / GROW_SECONDS);
            m_growClock += dt;
        } else {
            m_scale = m_baseScale;
            m_growClock = -1.0f;
        }
    }
    m_hover = !taken && !m_move && Contains(mouse);
    // Wobble keeps the scale at 0.75, swinging up to 0.03 either way (0.72 to 0.78) with the
    // engine timer.
    if (wobble) {
        const float t = m_engine.get() ? m_engine->Timer_GetTime() : 0.0f;
        const float s = TAKEN_SCALE + WOBBLE_AMPLITUDE * std::sin(t * WOBBLE_RATE);
        m_scale = Vector2(s, s);
    }
    // The flag is cleared on every update, so to keep the item wobbling the bag must set it true
    // again before each Update.
    wobble = false;
}

void BagItem::Render() {
    if (state == STATE_FLYING_IN) return;
    if (m_picture) {
        m_picture->SetColor(m_color);
        m_picture->RenderEx(m_position.x, m_position.y, m_angle, m_scale.x, m_scale.y);
    }
    if (m_emitter >= 0) scene::RenderEffect(m_emitter);
    if (!m_counter.empty() && m_font) {
        FontStyleScope style(m_font, NAME_SCALE, WHITE);
        // The counter box is FIT_SIZE wide and half as tall, starting at the item's centre, so it
        // covers the lower half of the fit square.
        const float half = FIT_SIZE * 0.5f;
        m_font->PrintfBox(m_position.x - half, m_position.y, FIT_SIZE, half, ALIGN_CENTRE_BOX, L"%ls",
                          m_counter.c_str());
    }
}

void BagItem::RenderAt(const Vector2& point) {
    if (!m_picture) return;
    m_picture->SetColor(WHITE);
    m_picture->RenderEx(point.x, point.y, 0.0f, m_scale.x, m_scale.y);
    // The slot colour is put back, so a taken item still draws faintly in its slot.
    m_picture->SetColor(m_color);
}

void BagItem::RenderName(float deltaName) {
    if (!m_namePlate || !m_font) return;
    // The plate and its text share one centre, deltaName pixels above the item's centre.
    const Vector2 centre(m_position.x, m_position.y - deltaName);
    m_namePlate->SetPosition(centre);
    m_namePlate->Render();
    const Vector2& size = m_namePlate->GetSize();
    FontStyleScope style(m_font, NAME_SCALE);
    m_font->PrintfBox(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y, ALIGN_CENTRE_BOX, L"%ls",
                      m_nameText.c_str());
}

} // namespace gui
