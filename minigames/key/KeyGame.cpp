#include "minigames/key/KeyGame.h"

#include "actions/Actions.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "minigames/key/ArcMotion.h"
#include "platform/engine/Engine.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {

constexpr const char* KIND_NAME = "Key";
constexpr const char* CLICK_SOUND = "MGKey/clickKeyPart.ogg";
// The pull along the x axis towards the wall on the left of the screen (pixels per second squared), and the
// range "rowGravity" may set it in: without pull the row would never pack, and far beyond the top the row only
// reaches the physics' speed limit sooner.
constexpr float ROW_GRAVITY = 15.0f;
constexpr float MIN_ROW_GRAVITY = 1.0f;
constexpr float MAX_ROW_GRAVITY = 10000.0f;
constexpr FixtureSettings WALL_FIXTURE{0.2f, 0.0f, 0.0f};
// The room left between neighbouring parts when the row is laid out.
constexpr float PART_GAP = 2.0f;
// The target of a part that "TrueOrder" names no place for: places are never negative, so it never matches.
constexpr int NO_TARGET = -1;
// The point where the layout editor's key 1 puts a new part.
constexpr Vector2 EDIT_PART_POS{700.0f, 384.0f};
constexpr int EDIT_ADD_PART_KEY = vk::DIGIT0 + 1;
// A part lying in the row counts as still when it touches the part before it (or the wall) to within TOUCH_GAP
// pixels and moves so slowly that the pull stops it within STILL_RISE pixels, and never at STILL_SPEED or more.
// A part that only starts to slide into a gap, or that bounces back from the one it has just reached, is slow for
// a moment but does not lie against its neighbour: it does not count as still.
constexpr float TOUCH_GAP = 0.25f;
constexpr float STILL_RISE = 0.25f;
constexpr float STILL_SPEED = 10.0f;
// Updates (a tenth of a second) the row must have stayed still before it counts as at rest: a part that has just
// bounced off its neighbour may touch it and be slow for a frame or two before it leaves it.
constexpr int STILL_FRAMES = 6;

// "rowGravity" when it is a number in range; otherwise the log line and the default.
float ReadRowGravity(lua_State* state) {
    float gravity = ROW_GRAVITY;
    if (!ReadSetting(state, "rowGravity", gravity)) return ROW_GRAVITY;
    if (std::isfinite(gravity) && gravity >= MIN_ROW_GRAVITY && gravity <= MAX_ROW_GRAVITY) return gravity;
    EngineRef engine;
    engine->System_Log("Key mini-game: rowGravity %g is outside %g..%g; the row keeps %g", static_cast<double>(gravity),
                       static_cast<double>(MIN_ROW_GRAVITY), static_cast<double>(MAX_ROW_GRAVITY),
                       static_cast<double>(ROW_GRAVITY));
    return ROW_GRAVITY;
}

// "physicsSteps" when it is a whole number from 1 to MAX_PHYSICS_SUBSTEPS; otherwise the log line and 1.
int ReadPhysicsSteps(lua_State* state) {
    float steps = 1.0f;
    if (!ReadSetting(state, "physicsSteps", steps)) return 1;
    if (std::isfinite(steps) && steps >= 1.0f && steps <= static_cast<float>(MAX_PHYSICS_SUBSTEPS) &&
        steps == std::floor(steps))
        return static_cast<int>(steps);
    EngineRef engine;
    engine->System_Log("Key mini-game: physicsSteps %g is not a whole number from 1 to %d; the row keeps 1",
                       static_cast<double>(steps), MAX_PHYSICS_SUBSTEPS);
    return 1;
}

} // namespace

ModeKey::ModeKey(LuaVM& settings, Font* /*font*/, StringTable* /*strings*/) {
    lua_State* L = settings.GetState();
    ReadSetting(L, "groundPos", m_groundPos);
    m_rowGravity = ReadRowGravity(L);
    m_physicsSteps = ReadPhysicsSteps(L);
    m_world = std::make_unique<PhysicsWorld>(b2Vec2(-m_rowGravity, 0.0f));
    BuildWall();

    m_resources = LoadKindResources(settings, m_resourcePath);
    ReadSetting(L, "startPos", m_startPos);
    ReadSetting(L, "deltaHead", m_deltaHead);
    ReadSetting(L, "clickOnlyAtRest", m_clickOnlyAtRest);

    std::vector<std::string> names;
    std::vector<int> order;
    ReadSetting(L, "Parts", names);
    ReadSetting(L, "TrueOrder", order);
    if (order.size() < names.size()) {
        EngineRef engine;
        engine->System_Log("Key mini-game: TrueOrder names places for %d of %d parts; the rest have no place",
                           static_cast<int>(order.size()), static_cast<int>(names.size()));
    }
    Vector2 position = m_startPos;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int target = i < order.size() ? order[i] : NO_TARGET;
        const KeyPart& part = AddPart(names[i], position, static_cast<int>(i) + 1, target);
        position.x += part.size.x + PART_GAP;
        m_rowWidth += part.size.x;
    }
}

ModeKey::~ModeKey() = default;

void ModeKey::BuildWall() {
    // A wall the full height of the screen at the screen x of "groundPos".
    const float x = m_groundPos.x - WORLD_ORIGIN_X;
    b2Body* wall = m_world->CreateBody(b2_staticBody, b2Vec2(0.0f, 0.0f), 0.0f);
    m_world->AddEdge(wall, b2Vec2(x, WORLD_ORIGIN_Y), b2Vec2(x, -WORLD_ORIGIN_Y), WALL_FIXTURE);
}

KeyPart& ModeKey::AddPart(const std::string& name, const Vector2& position, int number, int target) {
    // A name not found is logged by the manager; like an empty name it gets the placeholder.
    Sprite* picture = m_resources && !name.empty() ? m_resources->GetSprite(name.c_str()) : nullptr;
    m_parts.push_back(std::make_unique<KeyPart>(*this, *m_world, name, picture, position, number, target));
    return *m_parts.back();
}

Vector2 ModeKey::HeadPoint() const { return Vector2(m_startPos.x + m_rowWidth + m_deltaHead, m_startPos.y); }

Vector2 ModeKey::LandingPoint(const KeyPart& flying) const {
    Vector2 at = HeadPoint();
    for (const auto& part : m_parts) {
        // A part still dropping out of the row takes its own landing point after this one.
        if (part.get() == &flying || part->MotionTag() == KeyPart::TAG_LIFT) continue;
        const float x = part->MotionTag() == KeyPart::TAG_FLIGHT ? part->motion->GetTo().x : part->pos.x;
        at.x = std::max(at.x, x + (part->size.x + flying.size.x) * 0.5f);
    }
    return at;
}

void ModeKey::WakeParts(const KeyPart* except) {
    for (const auto& part : m_parts)
        if (part.get() != except) part->Wake();
}

KeyPart* ModeKey::PartAt(const Vector2& cursor) const {
    b2Fixture* fixture = m_world->PickFixture(cursor);
    return fixture ? GetBodyObject<KeyPart>(fixture->GetBody()) : nullptr;
}

// ---- play ----

bool ModeKey::AtRest() const { return m_stillFrames >= STILL_FRAMES && RowStill(); }

bool ModeKey::RowStill() const {
    std::vector<const KeyPart*> row;
    for (const auto& part : m_parts) {
        if (part->IsMoving()) return false;
        if (part->body && part->body->IsEnabled()) row.push_back(part.get());
    }
    std::sort(row.begin(), row.end(), [](const KeyPart* a, const KeyPart* b) { return a->pos.x < b->pos.x; });
    // The fastest a part may move and still come to a stop within STILL_RISE pixels against the pull.
    const float stillSpeed = std::min(STILL_SPEED, std::sqrt(2.0f * m_rowGravity * STILL_RISE));
    float edge = m_groundPos.x; // the wall, then the far side of each part in turn
    for (const KeyPart* part : row) {
        if (part->pos.x - part->size.x * 0.5f - edge > TOUCH_GAP) return false;
        if (part->body->GetLinearVelocity().Length() >= stillSpeed) return false;
        edge = std::max(edge, part->pos.x + part->size.x * 0.5f);
    }
    return true;
}

void ModeKey::OnLButtonDown(const Vector2& cursor) {
    // A click made while the row still slides could land on another part than the one the player aimed at.
    if (m_clickOnlyAtRest && !AtRest()) return;
    b2Fixture* fixture = m_world->PickFixture(cursor);
    if (!fixture) return;
    actions::PlayEffectSound(CLICK_SOUND, false);
    KeyPart* lifted = GetBodyObject<KeyPart>(fixture->GetBody());
    if (!lifted || lifted->IsMoving()) return;
    lifted->Lift();
    // The parts behind it in the row move up one place, and it takes the last place. The row order is taken
    // from the places, not from the parts' x positions: a part that is still lifting or flying may lie
    // anywhere on the screen, yet it reaches the head (and so its place) before any part clicked after it.
    const int from = lifted->number;
    for (const auto& part : m_parts)
        if (part.get() != lifted && part->number > from) --part->number;
    lifted->number = static_cast<int>(m_parts.size());
}

void ModeKey::Advance(float dt) {
    m_world->Step(m_physicsSteps);
    for (const auto& part : m_parts) part->Update(dt);
    m_stillFrames = RowStill() ? std::min(m_stillFrames + 1, STILL_FRAMES) : 0;
}

void ModeKey::Update(float dt, const Vector2& /*cursor*/) {
    Advance(dt);
    if (m_state != MINIGAME_PLAYING) return;
    for (const auto& part : m_parts)
        if (part->IsMoving() || part->number != part->target) return;
    m_state = MINIGAME_SOLVED;
}

void ModeKey::Render() {
    for (const auto& part : m_parts)
        if (!part->highlighted) part->Render();
    for (const auto& part : m_parts)
        if (part->highlighted) part->Render();
}

// ---- layout editing ----

void ModeKey::EditRender() {
    if (m_world) m_world->DrawDebug();
    Render();
}

void ModeKey::EditUpdate(float dt, const Vector2& cursor) {
    Advance(dt);
    KeyPart* part = PartAt(cursor);
    if (part && !part->IsMoving()) part->highlighted = true;
}

void ModeKey::EditKeyDown(int key) {
    if (key != EDIT_ADD_PART_KEY) return;
    const KeyPart& part = AddPart(std::string(), EDIT_PART_POS, 0, 0);
    m_rowWidth += part.size.x;
}

std::string ModeKey::SaveSettings() { return SettingsHeader(KIND_NAME, '"', m_resourcePath, '"', true); }

std::unique_ptr<MiniGame> MakeKeyGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeKey>(settings, font, strings);
}

} // namespace minigames
