// The mirrors board in play: construction from the settings, dragging mirrors, lighting the detectors and
// drawing. The editing operations and the settings writer are in MirrorsEdit.cpp, the pieces in
// MirrorsPieces.cpp.
#include "minigames/mirrors/Mirrors.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/SettingsReader.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {
// Every body made here is static, so this pull moves none of the mirrors.
constexpr float MIRRORS_GRAVITY_Y = -10.0f;
// The plain rectangles drawn when an object has no picture.
constexpr float PLAIN_MIRROR_WIDTH = 100.0f;
constexpr float PLAIN_MIRROR_HEIGHT = 6.0f;
constexpr float PLAIN_BEAM_WIDTH = 20.0f;
constexpr float PLAIN_BEAM_HEIGHT = 2.0f;
// A mirror's box: heavy, rough and dead (it is static, so only the shape matters to the beam).
constexpr float MIRROR_DENSITY = 10.0f;
constexpr float MIRROR_FRICTION = 1.0f;
// Detector tints: blue while dark, green while the beam passes over.
constexpr std::uint32_t DETECTOR_DARK = 0xFF0000FF;
constexpr std::uint32_t DETECTOR_LIT = 0xFF00FF00;
} // namespace

// ---- construction ----

ModeMirrors::ModeMirrors(LuaVM& settings, Font* font, StringTable* /*strings*/)
    : m_world(std::make_unique<PhysicsWorld>(b2Vec2(0.0f, MIRRORS_GRAVITY_Y))), m_font(font) {
    // Resources are loaded before any piece is built, because AddMirror, AddDetector and MakeRay
    // look their sprites up through m_resources; without it every piece falls back to a plain
    // rectangle.
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* state = settings.GetState();

    // Reads the table on top of the script stack as a list of records, each through
    // ReadObjectDesc.
    const auto readList = [](lua_State* top, std::vector<ObjectDesc>& list) {
        return GetLuaRecordList(top, -1, list, ReadObjectDesc);
    };
    std::vector<ObjectDesc> detectors, mirrors;
    ReadSetting(state, "Detectors", detectors, readList);
    for (const ObjectDesc& desc : detectors) AddDetector(desc, true);
    ReadSetting(state, "Mirrors", mirrors, readList);
    for (const ObjectDesc& desc : mirrors) AddMirror(desc, true);

    ObjectDesc rayDesc;
    ReadSetting(state, "Ray", rayDesc, ReadObjectDesc);
    // The ray must exist before the next line stores the board's frame in it.
    MakeRay(rayDesc);
    m_ray->frame = ReadFrame(state, "Mirrors", "Bounds");
}

ModeMirrors::~ModeMirrors() = default;

Sprite* ModeMirrors::LookUpSprite(const std::string& name) const {
    if (name.empty() || !m_resources) return nullptr;
    return m_resources->GetSprite(name.c_str());
}

void ModeMirrors::AddMirror(const ObjectDesc& desc, bool useResources) {
    auto mirror = std::make_unique<Mirror>();
    mirror->owner = this;
    mirror->world = m_world.get();
    mirror->desc = desc;
    mirror->sprite = useResources ? LookUpSprite(desc.spriteName) : nullptr;
    if (!mirror->sprite) {
        // Texture 0 with a 100 by 6 rectangle is the plain mirror drawn when no picture was found.
        mirror->ownSprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, PLAIN_MIRROR_WIDTH, PLAIN_MIRROR_HEIGHT);
        mirror->sprite = mirror->ownSprite.get();
    }
    mirror->size = Vector2(mirror->sprite->GetWidth(), mirror->sprite->GetHeight());
    // The centred hot spot makes drawing at pos rotate the picture about the mirror's centre, the
    // same point the box body is centred on.
    mirror->sprite->SetHotSpot(mirror->size.x * 0.5f, mirror->size.y * 0.5f);
    mirror->pos = desc.pos;

    FixtureSettings box;
    box.density = MIRROR_DENSITY;
    box.friction = MIRROR_FRICTION;
    // The body takes the settings angle as it stands, positive counter-clockwise; Render negates
    // it because screen y points down.
    mirror->body = m_world->CreateBody(b2_staticBody, ScreenToWorld(desc.pos), DegToRad(desc.angle));
    m_world->AddBox(mirror->body, b2Vec2(mirror->size.x * 0.5f, mirror->size.y * 0.5f), box);
    // Tags the body with its mirror, so the fixtures PickFixture finds in Update and OnLButtonDown
    // can be mapped back to a Mirror.
    SetBodyObject<Mirror>(mirror->body, mirror.get());
    m_mirrors.push_back(std::move(mirror));
}

void ModeMirrors::AddDetector(const ObjectDesc& desc, bool useResources) {
    auto detector = std::make_unique<Detector>();
    detector->desc = desc;
    detector->pos = desc.pos;
    // A detector's angle field holds its radius: angle 20 gives a 40 by 40 plain square with its
    // hot spot at (20, 20), its centre.
    detector->radius = desc.angle;
    detector->radiusSquared = detector->radius * detector->radius;
    detector->sprite = useResources ? LookUpSprite(desc.spriteName) : nullptr;
    if (!detector->sprite) {
        const float side = 2.0f * detector->radius;
        detector->ownSprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, side, side);
        detector->sprite = detector->ownSprite.get();
    }
    detector->sprite->SetHotSpot(detector->radius, detector->radius);
    m_detectors.push_back(std::move(detector));
}

void ModeMirrors::MakeRay(const ObjectDesc& desc) {
    m_ray = std::make_unique<Ray>();
    m_ray->world = m_world.get();
    m_ray->desc = desc;
    m_ray->sprite = LookUpSprite(desc.spriteName);
    if (!m_ray->sprite) {
        m_ray->ownSprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, PLAIN_BEAM_WIDTH, PLAIN_BEAM_HEIGHT);
        m_ray->sprite = m_ray->ownSprite.get();
    }
    // Until the first update the beam runs straight from the emitter.
    const float a = DegToRad(desc.angle);
    m_ray->points.push_back(desc.pos);
    // The y part is negated because screen y grows downward: angle 90 puts the second point 1500
    // pixels straight above the emitter.
    m_ray->points.push_back(desc.pos + Vector2(BEAM_LENGTH * std::cos(a), -BEAM_LENGTH * std::sin(a)));
}

// ---- play ----

void ModeMirrors::Update(float /*dt*/, const Vector2& cursor) {
    // The held mirror is moved before the beam is traced and the detectors are lit, so the tints
    // drawn this frame match the mirror's new place.
    m_world->Step();
    if (m_heldMirror)
        m_heldMirror->MoveTo(KeepInFrame(*m_heldMirror, m_heldMirror->pos + (cursor - m_lastCursor)));
    m_ray->TraceRay();
    LightDetectors();

    if (m_heldMirror) {
        actions::SetCursor("handForItem");
    } else {
        // The plain hand is shown only while hovering a mirror; other fixtures leave the cursor
        // alone.
        b2Fixture* fixture = m_world->PickFixture(cursor);
        if (fixture && GetBodyObject<Mirror>(fixture->GetBody())) actions::SetCursor("hand");
    }
    m_lastCursor = cursor;
}

Vector2 ModeMirrors::KeepInFrame(const Mirror& mirror, const Vector2& centre) const {
    if (!m_ray->frame) return centre;
    const Rect& frame = *m_ray->frame;
    // Half the diagonal is the farthest any corner reaches at any angle. For a 100 by 6 mirror the
    // reach is about 50.09, so in a frame from x 0 to 800 the centre's x is held between 50.09 and
    // 749.91. A frame narrower than twice the reach holds the centre at its middle.
    const float reach = mirror.size.Length() * 0.5f;
    const auto keep = [reach](float v, float low, float high) {
        return low + reach <= high - reach ? std::clamp(v, low + reach, high - reach) : (low + high) * 0.5f;
    };
    return Vector2(keep(centre.x, frame.x1, frame.x2), keep(centre.y, frame.y1, frame.y2));
}

void ModeMirrors::LightDetectors() {
    const std::vector<Vector2>& beam = m_ray->points;
    for (const auto& detector : m_detectors) {
        // Each detector starts dark every frame and stops at the first leg that crosses it. A beam
        // that is only its origin has no legs and lights nothing.
        detector->lit = false;
        for (std::size_t i = 1; i < beam.size() && !detector->lit; ++i)
            detector->lit = CircleIntersectsSegment(detector->pos, detector->radius, beam[i - 1], beam[i]);
    }
}

void ModeMirrors::OnLButtonDown(const Vector2& cursor) {
    b2Fixture* fixture = m_world->PickFixture(cursor);
    if (!fixture) return;
    // Only a mirror's body starts a drag; a hit on any other fixture changes nothing.
    if (Mirror* mirror = GetBodyObject<Mirror>(fixture->GetBody())) m_heldMirror = mirror;
}

void ModeMirrors::OnLButtonUp(const Vector2& /*cursor*/) {
    // The mirror stays where the last update placed it.
    m_heldMirror = nullptr;
}

// ---- drawing ----

void ModeMirrors::Render() {
    // The beam is drawn first, so mirrors and detectors appear over it.
    RenderBeam();
    for (const auto& mirror : m_mirrors)
        if (mirror->sprite)
            mirror->sprite->RenderEx(mirror->pos.x, mirror->pos.y, -DegToRad(mirror->desc.angle), 1.0f);
    for (const auto& detector : m_detectors) {
        Sprite* sprite = detector->sprite;
        if (!sprite) continue;
        // The colour read before tinting is put back after drawing, since the detector's picture
        // may be the resource manager's shared sprite.
        const std::uint32_t color = sprite->GetColor(0);
        sprite->SetColor(detector->lit ? DETECTOR_LIT : DETECTOR_DARK);
        sprite->Render(detector->pos.x, detector->pos.y);
        sprite->SetColor(color);
    }
}

void ModeMirrors::RenderBeam() {
    Sprite* sprite = m_ray->sprite;
    if (!sprite) return;
    // Each leg widens the picture's rectangle to the leg's length (a textured beam repeats rather than
    // stretches); the sprite's own rectangle and hot spot are put back afterwards, since it may be shared.
    const float x = sprite->tx, y = sprite->ty;
    const float w = sprite->GetWidth(), h = sprite->GetHeight();
    const float hotX = sprite->hotX, hotY = sprite->hotY;
    const std::vector<Vector2>& beam = m_ray->points;
    for (std::size_t i = 1; i < beam.size(); ++i) {
        // The leg's vector from its end back to its start gives the rotation. For a leg from (100,
        // 100) to (400, 500), d is (-300, -400), the length is 500 and the picture is centred at
        // (250, 300).
        const Vector2 d = beam[i - 1] - beam[i];
        const float length = d.Length();
        const Vector2 centre = (beam[i - 1] + beam[i]) * 0.5f;
        sprite->SetTextureRect(x, y, length, h, true);
        sprite->SetHotSpot(length * 0.5f, h * 0.5f);
        sprite->RenderEx(centre.x, centre.y, std::atan2(d.y, d.x), 1.0f);
    }
    sprite->SetTextureRect(x, y, w, h, true);
    sprite->SetHotSpot(hotX, hotY);
}

void ModeMirrors::EditRender() {
    // Editing shows the normal picture with the physics shapes drawn over it.
    Render();
    m_world->DrawDebug(DEBUG_DRAW_FLAGS);
}

std::unique_ptr<MiniGame> MakeMirrorsGame(LuaVM& settings, Font* font, StringTable* strings) {
    // The maker the factory calls for "Mirrors"; the new board reads all its settings in its
    // constructor.
    return std::make_unique<ModeMirrors>(settings, font, strings);
}

} // namespace minigames
