// The catapult mini-game: reads its layout (ground, baskets, ball, sack), builds the physics world and the
// pieces, runs one physics step and the pieces' updates per frame, draws them, writes the layout back, and
// serves the layout editor's operations.

#include "minigames/catapult/Catapult.h"

#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "minigames/catapult/CatapultPieces.h"
#include "minigames/MiniGameFactory.h"
#include "minigames/PhysicsWorld.h"
#include "minigames/SettingsReader.h"
#include "minigames/SettingsText.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace minigames {

namespace {

constexpr int CATAPULT_TYPE = 4;
static_assert(MiniGameTypeNames[CATAPULT_TYPE] == "Catapult");

// The tuning keys' bounds: anything beyond them cannot be played (or would stall the world).
constexpr float MAX_GRAVITY = 10000.0f;
constexpr float MIN_TENSION_STEP = 0.001f;
constexpr float MAX_TENSION_STEP = 150.0f;
constexpr float MAX_THROW_SPEED = 100.0f;
constexpr float MAX_ROLL_DAMPING = 1000.0f;
// The ledge: its centre and width when the settings do not give them; it bounces but does not grip.
constexpr Vector2 GROUND_POS(100.0f, 650.0f);
constexpr float GROUND_WIDTH = 100.0f;
const FixtureSettings GROUND_MATERIAL{0.0f, 0.5f, 0.0f};

// Without a frame, ropes hang from one screen height above their owner.
constexpr float ROPE_REACH = 768.0f;

// The dotted path's picture in the kind's resource manager.
const char* const TRAIL_SPRITE = "point";

// Layout-editing keys and the pieces they make (without the resource manager).
constexpr int KEY_NEW_BALL = 0x31;
constexpr int KEY_NEW_BASKET = 0x32;
constexpr int KEY_NEW_SACK = 0x33;
constexpr Vector2 NEW_BALL_POS(100.0f, 683.0f);
constexpr Vector2 NEW_BASKET_POS(512.0f, 384.0f);
constexpr float NEW_BASKET_ANGLE = 10.0f;
constexpr float NEW_SACK_ANGLE = 1.0f;
constexpr float NEW_ROPE_THICKNESS = 1.0f;

// Reads the fields of the entry table on top of the stack in their order, stopping at the first one that is
// missing or of another type; what was read before stays.
bool ReadObjectDesc(lua_State* state, ModeCatapult::ObjectDesc& desc) {
    return GetLuaField(state, -1, "pos", desc.pos) && GetLuaField(state, -1, "angle", desc.angle) &&
           GetLuaField(state, -1, "spriteName", desc.spriteName) &&
           GetLuaField(state, -1, "dekorName", desc.dekorName) &&
           GetLuaField(state, -1, "scaleFinal", desc.scaleFinal) &&
           GetLuaField(state, -1, "scaleStart", desc.scaleStart) && GetLuaField(state, -1, "delta", desc.delta) &&
           GetLuaField(state, -1, "allTime", desc.allTime);
}

// "pos = {x, y}, angle = a, spriteName = 'name', dekorName = 'name', scaleFinal = n, ..., allTime = n".
std::string EntryText(const ModeCatapult::ObjectDesc& desc) {
    return "pos = " + FormatPoint(desc.pos) + ", angle = " + FormatFloat(desc.angle) +
           ", spriteName = " + QuoteString(desc.spriteName, '\'') +
           ", dekorName = " + QuoteString(desc.dekorName, '\'') + ", scaleFinal = " + FormatFloat(desc.scaleFinal) +
           ", scaleStart = " + FormatFloat(desc.scaleStart) + ", delta = " + FormatFloat(desc.delta) +
           ", allTime = " + FormatFloat(desc.allTime);
}

ModeCatapult::ObjectDesc NewPieceDesc(const Vector2& pos, float angle) {
    ModeCatapult::ObjectDesc desc;
    desc.pos = pos;
    desc.angle = angle;
    return desc;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::ModeCatapult(LuaVM& settings, Font* font, StringTable* /*strings*/) : m_font(font) {
    m_ground.pos = GROUND_POS;
    m_ground.angle = GROUND_WIDTH;
    std::vector<ObjectDesc> basketDescs;
    ObjectDesc ballDesc, sackDesc;
    ReadSettings(settings, basketDescs, ballDesc, sackDesc);

    m_physics = std::make_unique<PhysicsWorld>(b2Vec2(0.0f, -m_tuning.gravity));
    MakeGround();
    for (const ObjectDesc& desc : basketDescs)
        m_baskets.push_back(std::make_unique<Basket>(*this, *m_physics, m_resources.get(), desc, m_ropeThickness));
    m_ball = std::make_unique<Ball>(*this, *m_physics, m_resources.get(), ballDesc);
    m_meshok = std::make_unique<Meshok>(m_resources.get(), sackDesc, m_ropeThickness, RopeTop(sackDesc.pos.y));
    if (m_resources) m_trail = std::make_unique<Trail>(m_ball.get(), m_resources->GetSprite(TRAIL_SPRITE));
}

ModeCatapult::~ModeCatapult() {
    // The pieces' bodies go before the world; the resource manager, whose sprites they show, goes last.
    m_pickedBasket = nullptr;
    m_trail.reset();
    m_meshok.reset();
    m_ball.reset();
    m_baskets.clear();
    m_physics.reset();
}

void ModeCatapult::ReadSettings(LuaVM& settings, std::vector<ObjectDesc>& baskets, ObjectDesc& ball,
                                ObjectDesc& sack) {
    lua_State* state = settings.GetState();
    if (state) ReadSetting(state, "Ground", m_ground, ReadObjectDesc);
    m_resources = LoadKindResources(settings, m_resourcePath);
    if (!state) return;
    ReadSetting(state, "thickTros", m_ropeThickness);
    ReadSetting(state, "Detectors", baskets, [](lua_State* top, std::vector<ObjectDesc>& list) {
        return GetLuaRecordList(top, -1, list, ReadObjectDesc);
    });
    ReadSetting(state, "Ball", ball, ReadObjectDesc);
    ReadSetting(state, "Meshok", sack, ReadObjectDesc);
    ReadTuning(state);
}

void ModeCatapult::ReadTuning(lua_State* state) {
    const char* kind = "Catapult";
    m_tuned |= ReadBoundedNumber(state, kind, "Gravity", 0.0f, MAX_GRAVITY, m_tuning.gravity);
    m_tuned |= ReadBoundedNumber(state, kind, "TensionStep", MIN_TENSION_STEP, MAX_TENSION_STEP,
                                 m_tuning.tensionStep);
    m_tuned |= ReadBoundedNumber(state, kind, "ThrowSpeed", 0.0f, MAX_THROW_SPEED, m_tuning.throwSpeed);
    m_tuned |= ReadBoundedNumber(state, kind, "RollDamping", 0.0f, MAX_ROLL_DAMPING, m_tuning.rollDamping);
    float steps = static_cast<float>(m_tuning.physicsSteps);
    if (ReadBoundedNumber(state, kind, "PhysicsSteps", 1.0f, static_cast<float>(MAX_PHYSICS_SUBSTEPS), steps)) {
        m_tuning.physicsSteps = static_cast<int>(steps);
        m_tuned = true;
    }
    m_tuning.bounds = ReadFrame(state, kind, "Bounds");
}

bool ModeCatapult::InBounds(const Vector2& point) const {
    if (!m_tuning.bounds) return true;
    const Rect& frame = *m_tuning.bounds;
    return point.x >= frame.x1 && point.x <= frame.x2 && point.y >= frame.y1 && point.y <= frame.y2;
}

float ModeCatapult::RopeTop(float y) const { return m_tuning.bounds ? m_tuning.bounds->y1 : y - ROPE_REACH; }

void ModeCatapult::MakeGround() {
    const float halfWidth = m_ground.angle * 0.5f;
    b2Body* ground = m_physics->CreateBody(b2_staticBody, b2Vec2(0.0f, 0.0f), 0.0f);
    m_physics->AddEdge(ground, ScreenToWorld(Vector2(m_ground.pos.x - halfWidth, m_ground.pos.y)),
                       ScreenToWorld(Vector2(m_ground.pos.x + halfWidth, m_ground.pos.y)), GROUND_MATERIAL);
}

int ModeCatapult::GetType() { return CATAPULT_TYPE; }

std::string ModeCatapult::SaveSettings() {
    std::string out = SettingsHeader("Catapult", '"', m_resourcePath, '\'', true);
    out += "Detectors = \n{\n";
    for (std::size_t i = 0; i < m_baskets.size(); ++i) {
        out += "\t{ " + EntryText(m_baskets[i]->GetDesc()) + " }";
        if (i + 1 < m_baskets.size()) out += ",";
        out += "\n";
    }
    out += "}\n\n";
    out += "Ball = { " + EntryText(m_ball->GetDesc()) + " }\n\n";
    out += "Meshok = { " + EntryText(m_meshok->GetDesc()) + " }\n\n";
    out += "Ground = { " + EntryText(m_ground) + " }\n\n";
    // The rope thickness is kept when the settings gave one, so a layout written back draws as it was read.
    if (m_ropeThickness) out += SettingsLine("thickTros", FormatFloat(*m_ropeThickness)) + "\n";
    // So is the tuning, when the settings gave it.
    if (m_tuned) {
        out += SettingsLine("Gravity", FormatFloat(m_tuning.gravity)) + "\n";
        out += SettingsLine("TensionStep", FormatFloat(m_tuning.tensionStep)) + "\n";
        out += SettingsLine("ThrowSpeed", FormatFloat(m_tuning.throwSpeed)) + "\n";
        out += SettingsLine("PhysicsSteps", std::to_string(m_tuning.physicsSteps)) + "\n";
        out += SettingsLine("RollDamping", FormatFloat(m_tuning.rollDamping)) + "\n";
    }
    if (const auto& frame = m_tuning.bounds) {
        out += SettingsLine("Bounds", "{" + FormatFloat(frame->x1) + ", " + FormatFloat(frame->y1) + ", " +
                                          FormatFloat(frame->x2) + ", " + FormatFloat(frame->y2) + "}") +
               "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------------------------------------------

void ModeCatapult::Update(float dt, const Vector2& cursor) {
    m_physics->Step(m_tuning.physicsSteps);
    m_ball->Update(dt, cursor);
    if (m_trail) m_trail->Update();
    for (auto& basket : m_baskets) basket->Update(dt);
    m_meshok->Update(dt);
    const bool allGone = std::all_of(m_baskets.begin(), m_baskets.end(),
                                     [](const auto& basket) { return basket->GetState() == Basket::State::GONE; });
    if (allGone) m_state = MINIGAME_SOLVED;
}

void ModeCatapult::OnLButtonDown(const Vector2& /*cursor*/) { m_ball->OnPress(); }

void ModeCatapult::OnLButtonUp(const Vector2& /*cursor*/) {
    m_ball->OnRelease();
    RestartTrail();
}

void ModeCatapult::RestartTrail() {
    if (m_trail) m_trail->Restart(m_ball->GetPos());
}

void ModeCatapult::Render() {
    m_meshok->Render();
    if (m_trail) m_trail->Render(*this);
    m_ball->Render();
    for (auto& basket : m_baskets) basket->Render();
}

// ---------------------------------------------------------------------------------------------------------------
// Layout editing
// ---------------------------------------------------------------------------------------------------------------

void ModeCatapult::EditRender() {
    Render();
    m_physics->DrawDebug(DEBUG_DRAW_FLAGS);
}

void ModeCatapult::EditUpdate(float dt, const Vector2& cursor) {
    Update(dt, cursor);
    if (m_pickedBasket) m_pickedBasket->MoveBy(cursor - m_editorCursor);
    m_editorCursor = cursor;
}

void ModeCatapult::EditLButtonDown(const Vector2& cursor) {
    for (auto& basket : m_baskets) {
        if (basket->EditContains(cursor)) {
            m_pickedBasket = basket.get();
            return;
        }
    }
}

void ModeCatapult::EditLButtonUp(const Vector2& /*cursor*/) { m_pickedBasket = nullptr; }

void ModeCatapult::EditKeyDown(int key) {
    switch (key) {
    case KEY_NEW_BALL:
        m_ball.reset(); // its body goes before the new one is made
        m_ball = std::make_unique<Ball>(*this, *m_physics, nullptr, NewPieceDesc(NEW_BALL_POS, 0.0f));
        if (m_trail) {
            m_trail->SetBall(m_ball.get());
            RestartTrail();
        }
        break;
    case KEY_NEW_BASKET:
        m_baskets.push_back(std::make_unique<Basket>(*this, *m_physics, nullptr,
                                                     NewPieceDesc(NEW_BASKET_POS, NEW_BASKET_ANGLE),
                                                     NEW_ROPE_THICKNESS));
        break;
    case KEY_NEW_SACK:
        m_meshok = std::make_unique<Meshok>(nullptr, NewPieceDesc(NEW_BALL_POS, NEW_SACK_ANGLE), NEW_ROPE_THICKNESS,
                                            RopeTop(NEW_BALL_POS.y));
        break;
    default:
        break;
    }
}

std::unique_ptr<MiniGame> MakeCatapultGame(LuaVM& settings, Font* font, StringTable* strings) {
    return std::make_unique<ModeCatapult>(settings, font, strings);
}

} // namespace minigames
