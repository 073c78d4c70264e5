// The board in play: construction from the settings, dragging pieces onto mounts, and drawing. The editing
// operations and the settings writer are in ChannelsBoardEdit.cpp.
#include "minigames/channels/ChannelsBoard.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "luaVM/LuaReaders.h"
#include "luaVM/LuaVM.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/SettingsReader.h"

namespace minigames {

namespace {
// The world's starting gravity; world y points up (Move negates screen y), so a negative value
// pulls things down the screen.
constexpr float BOARD_GRAVITY_Y = -10.0f;

// Maps the settings "bodyType": 1 kinematic, 2 dynamic, and 0 or any other value, such as -1 or 3,
// a static body.
b2BodyType BodyTypeOf(int bodyType) {
    switch (bodyType) {
    case 1: return b2_kinematicBody;
    case 2: return b2_dynamicBody;
    default: return b2_staticBody;
    }
}

// Only the surface and mass values are copied; the shape's radius or size goes to AddCircle or
// AddBox separately.
FixtureSettings FixtureOf(const ChannelsBoard::DekoratorDesc& desc) {
    FixtureSettings settings;
    settings.friction = desc.friction;
    settings.restitution = desc.restitution;
    settings.density = desc.density;
    return settings;
}

b2Vec2 ToB2(const Vector2& v) { return b2Vec2(v.x, v.y); }
} // namespace

// ---- settings records ----

bool ChannelsBoard::ReadDekoratorDesc(lua_State* state, DekoratorDesc& out) {
    // When the top value is not a table, nothing is read and `out` keeps everything it held.
    if (!IsLuaTable(state, -1)) return false;
    // An absolute index keeps the record addressed however the stack top moves while the fields
    // are read.
    const int t = LuaAbsIndex(state, -1);
    int flag = 0;
    if (!(GetLuaField(state, t, "restitut", out.restitution) && GetLuaField(state, t, "friction", out.friction) &&
          GetLuaField(state, t, "density", out.density) && GetLuaField(state, t, "radius", out.radius) &&
          GetLuaField(state, t, "angle", out.angle) && GetLuaField(state, t, "spriteName", out.spriteName) &&
          GetLuaField(state, t, "pos", out.pos) && GetLuaField(state, t, "size", out.size) &&
          GetLuaField(state, t, "bodyType", out.bodyType) && GetLuaField(state, t, "static", flag)))
        return false;
    // Only exactly 1 makes a fixed piece; "static" = 0 or 2 gives a movable one.
    out.isStatic = flag == 1;
    return true;
}

// ---- pieces ----

void ChannelsBoard::Channel::Move(const Vector2& delta) {
    // The screen position moves even for a piece without a body or world.
    screenPos += delta;
    if (!body || !world) return;
    // Screen offsets are added to the world point one to one, with y negated: a drag 5 px down
    // lowers the body by 5 world units.
    const b2Vec2 position = body->GetPosition() + b2Vec2(delta.x, -delta.y);
    // The body is re-placed at the piece's current angle in radians, so dragging never turns it.
    world->PlaceBody(body, position, DegToRad(angle));
}

void ChannelsBoard::Channel::Turn(float degrees) {
    // Each Turn overwrites the remembered angle, so two Turns in a row remember the first turned
    // angle, not the original one.
    previousAngle = angle;
    angle = degrees;
    if (body && world) world->PlaceBody(body, body->GetPosition(), DegToRad(angle));
}

// previousAngle is left as it is, so calling this again changes nothing.
void ChannelsBoard::Channel::RestoreAngle() {
    angle = previousAngle;
    if (body && world) world->PlaceBody(body, body->GetPosition(), DegToRad(angle));
}

bool ChannelsBoard::Mount::Contains(const Vector2& point) const {
    Rect rect;
    rect.SetCentreSize(pos, size.x, size.y);
    return rect.TestPoint(point);
}

// ---- construction ----

ChannelsBoard::ChannelsBoard(LuaVM& settings, Font* font)
    : m_world(std::make_unique<PhysicsWorld>(b2Vec2(0.0f, BOARD_GRAVITY_Y))), m_font(font) {
    // Fills m_resourcePath and the sprite source; it must come before MakeBall, AddChannel and
    // AddMount, which look up their sprites.
    m_resources = LoadKindResources(settings, m_resourcePath);
    lua_State* state = settings.GetState();

    // A ball is always made; fields the reading leaves unset keep the record defaults (radius 0,
    // static body).
    DekoratorDesc ballDesc;
    ReadSetting(state, "Ball", ballDesc, ReadDekoratorDesc);
    MakeBall(ballDesc);

    // Adapts the list reader to the reader form ReadSetting takes, reading the records of the list
    // on top of the stack.
    const auto readList = [](lua_State* top, std::vector<DekoratorDesc>& list) {
        return GetLuaRecordList(top, -1, list, ReadDekoratorDesc);
    };
    std::vector<DekoratorDesc> channels, mounts;
    ReadSetting(state, "Channels", channels, readList);
    for (const DekoratorDesc& desc : channels) AddChannel(desc);
    ReadSetting(state, "Mounts", mounts, readList);
    for (const DekoratorDesc& desc : mounts) AddMount(desc);
    ReadGoal(state);
}

ChannelsBoard::~ChannelsBoard() = default;

// An empty name or no resources gives null, and the object is then not drawn.
Sprite* ChannelsBoard::LookUpSprite(const std::string& name) const {
    if (name.empty() || !m_resources) return nullptr;
    return m_resources->GetSprite(name.c_str());
}

void ChannelsBoard::MakeBall(const DekoratorDesc& desc) {
    // The old ball's body and any editor selection of it go first, because the assignment at the
    // end frees the old Ball.
    if (m_ball && m_ball->body) m_world->DestroyBody(m_ball->body);
    if (m_editedBall == m_ball.get()) m_editedBall = nullptr;
    auto ball = std::make_unique<Ball>();
    ball->kind = KIND_BALL;
    ball->world = m_world.get();
    ball->desc = desc;
    ball->owner = this;
    ball->startPos = desc.pos;
    ball->screenPos = WorldToScreen(ToB2(desc.pos));
    // The ball's body always starts at angle 0; the record's angle is not used for it.
    ball->body = m_world->CreateBody(BodyTypeOf(desc.bodyType), ToB2(desc.pos), 0.0f);
    m_world->AddCircle(ball->body, desc.radius, FixtureOf(desc));
    // The body's user data points back to the ball, so DekoratorAt maps a picked fixture to its
    // object.
    SetBodyObject<Dekorator>(ball->body, ball.get());
    ball->sprite = LookUpSprite(desc.spriteName);
    // Scales the sprite's width to the diameter: radius 10 and a 40-wide sprite give 0.5; with no
    // width the scale stays 1.
    if (ball->sprite && ball->sprite->width > 0.0f) ball->scale = 2.0f * desc.radius / ball->sprite->width;
    m_ball = std::move(ball);
}

void ChannelsBoard::BuildChannelBody(Channel& channel, const b2Vec2& position, float degrees) {
    // Destroying the old body lets the editing keys rebuild a piece without leaving a second body
    // behind.
    if (channel.body) m_world->DestroyBody(channel.body);
    channel.body = m_world->CreateBody(BodyTypeOf(channel.desc.bodyType), position, DegToRad(degrees));
    m_world->AddBox(channel.body, ToB2(channel.desc.size), FixtureOf(channel.desc));
    SetBodyObject<Dekorator>(channel.body, &channel);
}

void ChannelsBoard::AddChannel(const DekoratorDesc& desc) {
    auto channel = std::make_unique<Channel>();
    // A fixed piece is never picked up in play; OnLButtonDown takes only movable ones.
    channel->kind = desc.isStatic ? KIND_FIXED : KIND_MOVABLE;
    channel->world = m_world.get();
    channel->desc = desc;
    channel->owner = this;
    // Both angles start equal, so a RestoreAngle before any Turn leaves the settings angle.
    channel->angle = channel->previousAngle = desc.angle;
    channel->screenPos = WorldToScreen(ToB2(desc.pos));
    BuildChannelBody(*channel, ToB2(desc.pos), desc.angle);
    channel->sprite = LookUpSprite(desc.spriteName);
    m_channels.push_back(std::move(channel));
}

// A mount has no body: it is found by its rectangle (MountAt), never by the physics pick.
void ChannelsBoard::AddMount(const DekoratorDesc& desc) {
    auto mount = std::make_unique<Mount>();
    mount->pos = desc.pos;
    mount->size = desc.size;
    mount->angle = desc.angle;
    mount->spriteName = desc.spriteName;
    mount->sprite = LookUpSprite(desc.spriteName);
    m_mounts.push_back(std::move(mount));
}

// ---- play ----

ChannelsBoard::Mount* ChannelsBoard::MountAt(const Vector2& point) const {
    for (const auto& mount : m_mounts)
        if (mount->Contains(point)) return mount.get();
    return nullptr;
}

ChannelsBoard::Dekorator* ChannelsBoard::DekoratorAt(const Vector2& cursor) const {
    b2Fixture* fixture = m_world->PickFixture(cursor);
    return fixture ? GetBodyObject<Dekorator>(fixture->GetBody()) : nullptr;
}

void ChannelsBoard::OnLButtonDown(const Vector2& cursor) {
    if (m_running) return; // the pieces stay put while the ball runs over them
    Dekorator* picked = DekoratorAt(cursor);
    // The ball and fixed pieces are ignored here.
    if (picked && picked->kind == KIND_MOVABLE) {
        m_held = static_cast<Channel*>(picked);
        // A grabbed piece leaves its mount at once, so it counts as resting on none until it is
        // released over one.
        m_held->mount = -1;
    }
}

void ChannelsBoard::Update(float /*dt*/, const Vector2& cursor) {
    if (!m_paused) m_world->Step();
    FollowBall();
    // The delta is the cursor's move since the previous frame, as m_lastCursor is updated on every
    // frame.
    const Vector2 delta = cursor - m_lastCursor;
    if (m_held) {
        m_held->Move(delta);
        // Over a mount the piece shows the mount's angle; elsewhere the angle it had before.
        m_held->RestoreAngle();
        // RestoreAngle before Turn keeps previousAngle the angle from before the hover: a 30°
        // piece over a 45° mount shows -45° and remembers 30°. The sign is flipped because mounts
        // are drawn with +angle and pieces with -angle, so both look alike on screen.
        if (const Mount* mount = MountAt(cursor)) m_held->Turn(-mount->angle);
        actions::SetCursor("handForItem");
    } else if (const Dekorator* under = DekoratorAt(cursor); under && under->kind == KIND_MOVABLE) {
        actions::SetCursor("hand");
    }
    m_lastCursor = cursor;
}

void ChannelsBoard::OnLButtonUp(const Vector2& cursor) {
    if (!m_held) return;
    // The hold ends before placing, so a release away from any mount leaves the piece free where
    // it is.
    Channel* channel = m_held;
    m_held = nullptr;
    // Undoes the hover turn, so a piece dropped off a mount keeps the angle it had before.
    channel->RestoreAngle();
    const Mount* mount = MountAt(cursor);
    if (!mount || !channel->body) return;
    // The offset from the body's current screen point to the mount's centre lands the piece
    // exactly on it.
    channel->Move(mount->pos - WorldToScreen(channel->body->GetPosition()));
    // Turn remembers the restored angle, so grabbing the piece again brings its old angle back on
    // the next Update.
    channel->Turn(-mount->angle);
    // The resting index is found by comparing pointers; the mount is in the list, so an index is
    // always set.
    for (std::size_t i = 0; i < m_mounts.size(); ++i)
        if (m_mounts[i].get() == mount) channel->mount = static_cast<int>(i);
    if (!m_placeSound.empty()) actions::PlayEffectSound(m_placeSound, false);
    CheckPlacement();
}

// ---- drawing ----

void ChannelsBoard::DrawBall() {
    // Render calls this only when the ball has a sprite.
    Sprite* sprite = m_ball->sprite;
    // The body's angle is in radians; it is drawn negated because screen y points down.
    const float angle = m_ball->body ? m_ball->body->GetAngle() : 0.0f;
    // Centred on the ball whatever hot spot the shared sprite has.
    const float hotX = sprite->hotX, hotY = sprite->hotY;
    sprite->SetHotSpot(sprite->width / 2.0f, sprite->height / 2.0f);
    sprite->RenderExAt(m_ball->screenPos, -angle, m_ball->scale, m_ball->scale);
    sprite->SetHotSpot(hotX, hotY);
}

void ChannelsBoard::DrawChannel(Channel& channel) {
    Sprite* sprite = channel.sprite;
    // Without a body the stored angle in degrees is shown.
    const float angle = channel.body ? channel.body->GetAngle() : DegToRad(channel.angle);
    const Vector2 half = channel.desc.size;
    // The piece shows as much of the picture as its box is long; the shared sprite is put back afterwards.
    const float tx = sprite->tx, ty = sprite->ty, width = sprite->width, height = sprite->height;
    const float hotX = sprite->hotX, hotY = sprite->hotY;
    // Cuts the picture to the box's full size from the sprite's corner: half extents 100 by 4 give
    // a 200 by 8 region.
    sprite->SetTextureRect(tx, ty, 2.0f * half.x, 2.0f * half.y, true);
    // The hot spot at the centre of the cut region keeps the piece centred on screenPos.
    sprite->SetHotSpot(half.x, half.y);
    sprite->RenderExAt(channel.screenPos, -angle, 1.0f, 1.0f);
    sprite->SetTextureRect(tx, ty, width, height, true);
    sprite->SetHotSpot(hotX, hotY);
}

// Drawn in this order, so pieces show over mounts and mounts over the ball.
void ChannelsBoard::Render() {
    if (m_ball && m_ball->sprite) DrawBall();
    for (const auto& mount : m_mounts)
        if (mount->sprite) mount->sprite->RenderExAt(mount->pos, DegToRad(mount->angle), 1.0f, 1.0f);
    for (const auto& channel : m_channels)
        if (channel->sprite) DrawChannel(*channel);
}

} // namespace minigames
