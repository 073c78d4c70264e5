/*
 * Runs the rings mini-game. The constructor reads the tolerance, drag speed, common centre and
 * ring picture names from the settings state, and gives each ring a random start angle. A press
 * grabs the first ring whose picture is opaque under the cursor. While the button is held, Update
 * turns that ring and its linked chain by the vertical distance dragged. Release links neighbours
 * that are close enough, may snap the first ring to 0 and records whether the puzzle is solved,
 * which the next Update turns into the solved state.
 */
#include "minigames/rings/Rings.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"

#include <cmath>

namespace minigames {

namespace {

// Kind name written into the settings header. The three sounds mark press, the looping drag and
// release.
constexpr const char* KIND_NAME = "Rings";
constexpr const char* SOUND_DOWN = "MGRing/mouseDown.ogg";
constexpr const char* SOUND_TURN = "MGRing/mouseTurn.ogg";
constexpr const char* SOUND_UP = "MGRing/mouseUp.ogg";
// A pixel counts as part of a ring when its alpha is above this.
constexpr std::uint32_t HIT_ALPHA = 0x19;
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// The tolerance as kept and written: the absolute value of its remainder modulo 180.
float FoldTolerance(float value) { return std::fabs(std::fmod(value, 180.0f)); }

} // namespace

ModeRings::ModeRings(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    resources = LoadKindResources(settings, resourcePath);
    lua_State* L = settings.GetState();
    // The tolerance is folded only when the setting is present, so 190 is kept as 10 and -5 as 5;
    // the default 5 stays as it is.
    if (ReadSetting(L, "Angle", tolerance)) tolerance = FoldTolerance(tolerance);
    ReadSetting(L, "Speed", speed);
    ReadSetting(L, "CenterOfRings", centre);
    std::vector<std::string> names;
    ReadSetting(L, "Rings", names);

    for (const std::string& name : names) {
        Ring ring;
        ring.name = name;
        if (resources && !name.empty()) ring.sprite = resources->GetSprite(name.c_str());
        if (ring.sprite) ring.sprite->SetHotSpot(ring.sprite->GetWidth() * 0.5f, ring.sprite->GetHeight() * 0.5f);
        ring.centre = centre;
        rings.push_back(std::move(ring));
    }
    EngineRef engine;
    // Every ring starts at an independent random angle between 0 and 360 degrees.
    for (Ring& ring : rings) ring.angle = engine->Random_Float(0.0f, 360.0f);
}

ModeRings::~ModeRings() = default;

// Folds the difference once, so for angles kept in 0..360 the result lies in 0..180; for example
// 350 and 10 give 340, folded to 20.
float ModeRings::FoldedDifference(float a, float b) {
    float d = std::fabs(a - b);
    if (d > 180.0f) d = 360.0f - d;
    return d;
}

void ModeRings::SetRingAngle(int index, float degrees) {
    // An index outside the list is ignored.
    if (index >= 0 && index < static_cast<int>(rings.size())) rings[index].angle = degrees;
}

// ---- hit test and groups ----

bool ModeRings::HitTest(const Ring& ring, const Vector2& cursor) const {
    const Sprite* sprite = ring.sprite;
    if (!sprite || !sprite->GetTexture()) return false;
    // u and v are the cursor's position in the sprite's own pixels, counted from 1 at its left and
    // top edges, because the sprite is drawn centred on the ring centre. A 200-wide sprite with
    // the cursor 10 to the right of centre gives u = 110.
    const float u = sprite->GetWidth() * 0.5f + (cursor.x - ring.centre.x);
    const float v = sprite->GetHeight() * 0.5f + (cursor.y - ring.centre.y);
    if (!(u >= 1.0f && u <= sprite->GetWidth() && v >= 1.0f && v <= sprite->GetHeight())) return false;
    // The pixel is taken inside the sprite's own rectangle of its texture (which may hold other pictures).
    const int column = ClampedInt(std::trunc(sprite->tx) + std::trunc(u - 1.0f));
    const int row = ClampedInt(std::trunc(sprite->ty) + std::trunc(v - 1.0f));
    EngineRef engine;
    const HTEXTURE texture = sprite->GetTexture();
    // Locks just the one pixel under the cursor; when no pixel comes back, the ring counts as
    // missed.
    const std::uint32_t* pixel = engine->Texture_Lock(texture, true, column, row, 1, 1);
    if (!pixel) return false;
    // The top byte of the 32-bit pixel is tested as alpha against HIT_ALPHA.
    const bool hit = (*pixel >> 24) > HIT_ALPHA;
    engine->Texture_Unlock(texture);
    return hit;
}

// With rings 1–2 and 2–3 linked, index 2 gives low 1 and high 3; an unlinked ring gives its own
// index for both.
void ModeRings::GroupOf(int index, int& low, int& high) const {
    const int count = static_cast<int>(rings.size());
    low = index;
    while (low > 0 && rings[low].linkedDown) --low;
    high = index;
    while (high + 1 < count && rings[high].linkedUp) ++high;
}

void ModeRings::CarryAngle(int index) {
    int low = 0, high = 0;
    GroupOf(index, low, high);
    // Every ring in the chain takes the angle of ring `index`, so a linked chain always shares one
    // angle.
    for (int i = low; i <= high; ++i) rings[i].angle = rings[index].angle;
}

// Links are never undone. The caller must pass a `lower` with lower + 1 inside the list.
void ModeRings::Link(int lower) {
    rings[lower].linkedUp = true;
    rings[lower + 1].linkedDown = true;
}

// ---- play ----

void ModeRings::OnLButtonDown(const Vector2& cursor) {
    // List order decides overlaps: the first ring hit wins.
    for (int i = 0; i < static_cast<int>(rings.size()); ++i) {
        if (!HitTest(rings[i], cursor)) continue;
        dragging = true;
        dragIndex = i;
        dragStartAngle = rings[i].angle;
        dragStartY = cursor.y;
        actions::PlayEffectSound(SOUND_DOWN, false);
        // The turn sound loops until OnLButtonUp stops it.
        actions::PlayEffectSound(SOUND_TURN, true);
        return;
    }
}

void ModeRings::Update(float /*dt*/, const Vector2& cursor) {
    if (state != MINIGAME_PLAYING) return;
    if (dragging) {
        // Moving the cursor up by d lowers the angle by d × speed, and moving it down raises it.
        // The result is kept in 0..360: start 350, 100 down at speed 1 gives 450, then 90.
        float angle = std::fmod(dragStartAngle - (dragStartY - cursor.y) * speed, 360.0f);
        if (angle < 0.0f) angle += 360.0f;
        rings[dragIndex].angle = angle;
        CarryAngle(dragIndex);
        actions::SetCursor("handForItem");
    } else {
        for (const Ring& ring : rings) {
            if (!HitTest(ring, cursor)) continue;
            actions::SetCursor("hand");
            break;
        }
    }
    if (solvedPending) state = MINIGAME_SOLVED;
}

// Also runs when nothing is dragged, so every release re-checks the solution and plays the release
// sound.
void ModeRings::OnLButtonUp(const Vector2& /*cursor*/) {
    const int count = static_cast<int>(rings.size());
    if (dragging) {
        int low = 0, high = 0;
        GroupOf(dragIndex, low, high);
        // The inner neighbour across the group's lower border, or the snap of the first ring to 0.
        if (low > 0) {
            if (FoldedDifference(rings[low].angle, rings[low - 1].angle) < tolerance) Link(low - 1);
        } else if (FoldedDifference(rings[0].angle, 0.0f) < tolerance * 0.5f) {
            rings[dragIndex].angle = 0.0f;
        }
        // The neighbour across the upper border.
        if (high + 1 < count && FoldedDifference(rings[high].angle, rings[high + 1].angle) < tolerance)
            Link(high);
        // Newly linked rings take the dragged ring's angle (0 after a snap).
        CarryAngle(dragIndex);
    }
    bool solved = true;
    for (const Ring& ring : rings)
        if (FoldedDifference(ring.angle, 0.0f) > tolerance * 0.5f) solved = false;
    // Only recorded here. Update applies it, and only while the state is still playing.
    solvedPending = solved;
    dragging = false;
    actions::StopEffectSound(SOUND_TURN);
    actions::PlayEffectSound(SOUND_UP, false);
}

void ModeRings::Render() {
    for (const Ring& ring : rings)
        if (ring.sprite) ring.sprite->RenderEx(ring.centre.x, ring.centre.y, ring.angle * DEG_TO_RAD, 1.0f);
}

// ---- settings ----

std::string ModeRings::SaveSettings() {
    std::string out = SettingsHeader(KIND_NAME, '\'', resourcePath, '\'', true);
    // Folded again on writing, so a value set another way is still written in the range it is read
    // into.
    out += SettingsLine("Angle", FormatFloat(FoldTolerance(tolerance))) + "\n";
    out += SettingsLine("Speed", FormatFloat(speed)) + "\n";
    out += SettingsLine("CenterOfRings", FormatPoint(centre)) + "\n";
    out += "Rings =\n{\n";
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // Names go out single-quoted, one per line, with a comma after all but the last.
        out += "\t" + QuoteString(rings[i].name, '\'');
        out += i + 1 < rings.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

std::unique_ptr<MiniGame> MakeRingsGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeRings>(settings, font, strings);
}

} // namespace minigames
