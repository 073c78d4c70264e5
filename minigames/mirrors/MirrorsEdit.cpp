// The mirrors board's layout-editing operations (picking and moving detectors and the emitter, adding pieces,
// turning, storing and restoring mirror places) and its settings writer.
#include "minigames/mirrors/Mirrors.h"

#include "minigames/SettingsText.h"

namespace minigames {

namespace {
constexpr const char* KIND_NAME = "Mirrors";
// Where the editor's keys put new pieces, and a new detector's radius.
constexpr Vector2 NEW_PIECE_POS{512.0f, 384.0f};
constexpr float NEW_DETECTOR_RADIUS = 16.0f;
// The emitter is picked within this squared distance of its origin.
constexpr float RAY_PICK_DISTANCE_SQUARED = 32.0f;
// Engine key codes of the editing keys.
constexpr int KEY_ADD_MIRROR = 0x31;    // "1"
constexpr int KEY_ADD_DETECTOR = 0x32;  // "2"
constexpr int KEY_TURN_UP = 0xBB;       // plus / equals
constexpr int KEY_TURN_DOWN = 0xBD;     // minus
constexpr int KEY_STORE_PLACES = 0x54;  // "T"
constexpr int KEY_RESTORE_PLACES = 0x52; // "R"

// Squared distance, compared directly with squared thresholds such as a detector's radiusSquared,
// so no square root is taken.
float DistanceSquared(const Vector2& a, const Vector2& b) {
    const Vector2 d = a - b;
    return d.Dot(d);
}

// The position comes from the caller: lists pass each piece's live pos, the emitter its desc.pos.
// truePos, angle and sprite name are always taken from desc.
std::string EntryText(const ModeMirrors::ObjectDesc& desc, const Vector2& pos) {
    return "{ pos = " + FormatPoint(pos) + ", truePos = " + FormatPoint(desc.truePos) +
           ", angle = " + FormatFloat(desc.angle) + ", spriteName = " + QuoteString(desc.spriteName, '\'') + " }";
}

template <typename Piece>
std::string ListText(const std::string& key, const std::vector<std::unique_ptr<Piece>>& pieces) {
    std::string out = key + " = \n{\n";
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        out += "\t" + EntryText(pieces[i]->desc, pieces[i]->pos);
        // Every entry but the last gets a comma; an empty list still writes the key and its empty
        // braces.
        out += i + 1 < pieces.size() ? ",\n" : "\n";
    }
    return out + "}\n\n";
}
} // namespace

// ---- editing ----

void ModeMirrors::EditLButtonDown(const Vector2& cursor) {
    // After the base handler runs, the first detector whose centre is within its radius is picked.
    // The emitter is also picked when the cursor is within the square root of 32 (about 5.7 units)
    // of its origin, so one press can pick both and drag them together.
    OnLButtonDown(cursor);
    for (const auto& detector : m_detectors) {
        if (DistanceSquared(cursor, detector->pos) < detector->radiusSquared) {
            m_pickedDetector = detector.get();
            break;
        }
    }
    if (DistanceSquared(cursor, m_ray->desc.pos) < RAY_PICK_DISTANCE_SQUARED) m_pickedRay = m_ray.get();
}

void ModeMirrors::EditUpdate(float dt, const Vector2& cursor) {
    const Vector2 delta = cursor - m_lastCursor;
    // Both picks move by the cursor's change since m_lastCursor before the normal update. A
    // detector's desc.pos is kept equal to its pos, while the emitter moves only desc.pos, which
    // TraceRay starts the beam from.
    if (m_pickedDetector) {
        m_pickedDetector->pos += delta;
        m_pickedDetector->desc.pos = m_pickedDetector->pos;
    }
    if (m_pickedRay) m_pickedRay->desc.pos += delta;
    Update(dt, cursor);
}

void ModeMirrors::EditLButtonUp(const Vector2& cursor) {
    OnLButtonUp(cursor);
    // Clearing both picks ends the drag, so later cursor moves leave the pieces where they were
    // released.
    m_pickedDetector = nullptr;
    m_pickedRay = nullptr;
}

void ModeMirrors::TurnSelection(float degrees) {
    // A held mirror is turned; with none held, the emitter's angle turns instead.
    float& angle = m_heldMirror ? m_heldMirror->desc.angle : m_ray->desc.angle;
    angle += degrees;
    // A turn past a full circle in its own direction starts again at 0.
    if ((degrees > 0.0f && angle > 360.0f) || (degrees < 0.0f && angle < -360.0f)) angle = 0.0f;
    // The mirror's body is placed again at the new angle. The emitter needs nothing more here,
    // since TraceRay reads desc.angle on every trace.
    if (m_heldMirror) m_heldMirror->PlaceBody();
}

void ModeMirrors::EditKeyDown(int key) {
    ObjectDesc fresh;
    // Each added piece starts from a default desc placed at (512, 384).
    fresh.pos = NEW_PIECE_POS;
    switch (key) {
    case KEY_ADD_MIRROR:
        AddMirror(fresh, false);
        break;
    case KEY_ADD_DETECTOR:
        fresh.angle = NEW_DETECTOR_RADIUS;
        AddDetector(fresh, false);
        break;
    case KEY_TURN_UP:
        TurnSelection(1.0f);
        break;
    case KEY_TURN_DOWN:
        TurnSelection(-1.0f);
        break;
    case KEY_STORE_PLACES:
        // Stores each mirror's current position as its truePos, which SaveSettings then writes
        // out.
        for (const auto& mirror : m_mirrors) mirror->desc.truePos = mirror->pos;
        break;
    case KEY_RESTORE_PLACES:
        // Moves each mirror back to its stored truePos; MoveTo also places the mirror's body
        // there.
        for (const auto& mirror : m_mirrors) mirror->MoveTo(mirror->desc.truePos);
        break;
    default:
        break;
    }
}

// ---- settings ----

std::string ModeMirrors::SaveSettings() {
    // Brings each mirror's desc.pos up to its live position, so the desc and the saved text agree.
    for (const auto& mirror : m_mirrors) mirror->desc.pos = mirror->pos;
    std::string out = SettingsHeader(KIND_NAME, '\'', m_resourcePath, '\'', true);
    // The emitter's position lives in its desc, so desc.pos is written for it.
    out += "Ray = " + EntryText(m_ray->desc, m_ray->desc.pos) + "\n\n";
    out += ListText("Mirrors", m_mirrors);
    out += ListText("Detectors", m_detectors);
    // Bounds are written only when the beam has a frame, in the order x1, y1, x2, y2.
    if (const std::optional<Rect>& frame = m_ray->frame) {
        out += "Bounds = {" + FormatFloat(frame->x1) + ", " + FormatFloat(frame->y1) + ", " + FormatFloat(frame->x2) +
               ", " + FormatFloat(frame->y2) + "}\n\n";
    }
    return out;
}

} // namespace minigames
