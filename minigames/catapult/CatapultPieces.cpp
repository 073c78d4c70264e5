// The catapult's pieces: the ball with its aim and swinging tension, the baskets that take a resting ball and
// sink, the counterweight sack, the ropes drawn as stretched strips and the dotted path of the last throw.
// Screen points are pixels (origin top left, y down); bodies live in the physics world (see PhysicsWorld.h).

#include "minigames/catapult/CatapultPieces.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/PhysicsWorld.h"
#include "platform/engine/EngineRandom.h"

#include <algorithm>
#include <cmath>

namespace minigames {

namespace {

// Fallback pictures: a 16 x 16 ball, a 16 x 8 arrow, 64 x 64 for everything else.
constexpr float FALLBACK_BALL_SIZE = 16.0f;
constexpr float FALLBACK_ARROW_WIDTH = 16.0f;
constexpr float FALLBACK_ARROW_HEIGHT = 8.0f;
constexpr float FALLBACK_SIZE = 64.0f;
// Without a frame, ropes hang from one screen height above their owner.
constexpr float ROPE_REACH = 768.0f;

// The tension swings by the tuning's step per update between these bounds (it starts from 0).
constexpr float PULL_LOW = 10.0f;
constexpr float PULL_HIGH = 150.0f;
// The aim follows the cursor only strictly between these angles (degrees, counter-clockwise from the right).
constexpr float AIM_LOW = 5.0f;
constexpr float AIM_HIGH = 80.0f;
// A throw pushes the ball along the aim so that its speed grows by the tuning's throw speed times the tension
// (by default 1.6 * pull pixels per second: a push of 0.8 times its mass towards a point 2 * pull pixels away).
// A ball in flight below this line or right of this column has left the screen.
constexpr float OFF_SCREEN_Y = 800.0f;
constexpr float OFF_SCREEN_X = 1100.0f;
// Velocity components below this (units per second) count as resting.
constexpr float RESTING_SPEED = 0.1f;
// The aim arrow shows only while the ball drifts right slower than this.
constexpr float ARROW_SPEED_X = 2.0f;

// A scored basket sinks to this screen row; it is drawn this far above its centre.
constexpr float SUNK_Y = 790.0f;
constexpr float BASKET_DRAW_RAISE = 10.0f;
// The cup: a bottom and two walls leaning out by 0.4 rad (world units, y up, relative to the body).
const b2Vec2 CUP_BOTTOM_HALF(15.0f, 1.0f);
const b2Vec2 CUP_WALL_HALF(1.0f, 20.0f);
const b2Vec2 CUP_LEFT_CENTRE(-20.0f, 20.0f);
const b2Vec2 CUP_RIGHT_CENTRE(20.0f, 20.0f);
constexpr float CUP_WALL_LEAN = 0.4f;
const FixtureSettings CUP_MATERIAL{1.0f, 0.0f, 10.0f};
const FixtureSettings BALL_MATERIAL{0.8f, 0.0f, 1.0f};

constexpr float TRAIL_POINT_SCALE = 0.25f;

const char* const SOUND_TENSION = "MGCatapulta/tention.ogg";
const char* const SOUND_THROWS[] = {"MGCatapulta/startBall.ogg", "MGCatapulta/startBall2.ogg"};
const char* const SOUND_HIT = "MGCatapulta/hitBasket.ogg";
const char* const SOUND_SACK = "MGCatapulta/basketDown.ogg";

std::unique_ptr<Sprite> PlainRectangle(float width, float height) {
    return std::make_unique<Sprite>(0, 0.0f, 0.0f, width, height);
}

// The manager's sprite of that name; otherwise (no manager, an empty or unknown name) a plain rectangle that
// `owned` keeps.
Sprite* SpriteOrRectangle(ResourceManager* resources, const std::string& name, float width, float height,
                          std::unique_ptr<Sprite>& owned) {
    Sprite* sprite = resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
    if (sprite) return sprite;
    owned = PlainRectangle(width, height);
    return owned.get();
}

// An own copy of the manager's sprite of that name, or a plain square when there is none.
std::unique_ptr<Sprite> RopeSprite(ResourceManager* resources, const std::string& name) {
    Sprite* sprite = resources && !name.empty() ? resources->GetSprite(name.c_str()) : nullptr;
    return sprite ? std::make_unique<Sprite>(*sprite) : PlainRectangle(FALLBACK_SIZE, FALLBACK_SIZE);
}

Vector2 Lerp(const Vector2& from, const Vector2& to, float k) { return from * (1.0f - k) + to * k; }

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Rope
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::Rope::Rope(std::unique_ptr<Sprite> sprite, const Vector2& top, const Vector2& bottom,
                         std::optional<float> thickness)
    : m_sprite(std::move(sprite)), m_top(top), m_bottom(bottom) {
    m_thickness = thickness ? *thickness : (m_sprite ? m_sprite->height : 0.0f);
}

ModeCatapult::Rope::~Rope() = default;

void ModeCatapult::Rope::Render() {
    if (!m_sprite) return;
    const Vector2 d = m_top - m_bottom;
    const float length = d.Length();
    const float width = m_sprite->width, height = m_sprite->height;
    if (!(length > 0.0f) || !(height > 0.0f)) return;
    // The picture is cut to the rope's length (its texture repeats along it), centred, turned along the rope
    // and scaled across it to the thickness (a thickness of 0 is a vertical scale of 0, which draws the
    // picture's own height); then it gets its own rectangle back.
    const float left = m_sprite->tx, top = m_sprite->ty;
    m_sprite->SetTextureRect(left, top, length, height, true);
    m_sprite->SetHotSpot(length * 0.5f, height * 0.5f);
    const Vector2 centre = (m_top + m_bottom) * 0.5f;
    m_sprite->RenderEx(centre.x, centre.y, std::atan2(d.y, d.x), 1.0f, m_thickness / height);
    m_sprite->SetTextureRect(left, top, width, height, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Ball
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::Ball::Ball(const ModeCatapult& owner, PhysicsWorld& world, ResourceManager* resources,
                         const ObjectDesc& desc)
    : m_owner(owner), m_world(world), m_pos(desc.pos), m_startPos(desc.pos), m_scale(desc.scaleStart), m_desc(desc) {
    if (resources && !desc.spriteName.empty()) {
        m_sprite = resources->GetSprite(desc.spriteName.c_str());
        if (!desc.dekorName.empty()) m_arrowSprite = resources->GetSprite(desc.dekorName.c_str());
    }
    if (!m_sprite) {
        m_ownedSprite = PlainRectangle(FALLBACK_BALL_SIZE, FALLBACK_BALL_SIZE);
        m_sprite = m_ownedSprite.get();
    }
    if (!m_arrowSprite) {
        m_ownedArrow = PlainRectangle(FALLBACK_ARROW_WIDTH, FALLBACK_ARROW_HEIGHT);
        m_arrowSprite = m_ownedArrow.get();
    }
    // The ball turns about its middle; the arrow grows out of the ball along the aim.
    m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->width * 0.5f);
    m_arrowSprite->SetHotSpot(0.0f, m_arrowSprite->height * 0.5f);
    m_radius = m_sprite->width * 0.5f * desc.scaleFinal;
    MakeBody();
}

ModeCatapult::Ball::~Ball() { m_world.DestroyBody(m_body); }

void ModeCatapult::Ball::MakeBody() {
    m_body = m_world.CreateBody(b2_dynamicBody, ScreenToWorld(m_startPos), 0.0f);
    m_world.AddCircle(m_body, m_radius, BALL_MATERIAL);
    if (m_body) m_body->SetAngularDamping(m_owner.GetTuning().rollDamping);
    SetBodyObject(m_body, this);
}

void ModeCatapult::Ball::Update(float dt, const Vector2& cursor) {
    if (m_body) m_pos = WorldToScreen(m_body->GetPosition());
    if (m_launched) {
        if (HasLeft())
            Reset();
        else if (m_scale > m_desc.scaleFinal)
            m_scale -= m_desc.delta * dt; // the ball seems to fly away from the viewer
    }
    if (!m_launched) {
        // The direction to the cursor, counter-clockwise from the right with y up, in 0..360.
        const Vector2 v = m_pos - cursor;
        const float a = 180.0f - RadToDeg(std::atan2(v.y, v.x));
        if (a > AIM_LOW && a < AIM_HIGH) m_aim = a;
    }
    if (m_pulling) SwingPull();
    m_cursor = cursor;
}

bool ModeCatapult::Ball::HasLeft() const {
    if (m_pos.y > OFF_SCREEN_Y || m_pos.x > OFF_SCREEN_X) return true;
    const std::optional<Rect>& frame = m_owner.GetTuning().bounds;
    // Above the frame's top it may still come down again.
    return frame && (m_pos.x < frame->x1 || m_pos.x > frame->x2 || m_pos.y > frame->y2);
}

void ModeCatapult::Ball::SwingPull() {
    const float step = m_owner.GetTuning().tensionStep;
    if (m_pullFalling) {
        if (m_pull > PULL_LOW) {
            m_pull -= step;
        } else {
            m_pull += step;
            m_pullFalling = false;
        }
    } else if (m_pull < PULL_HIGH) {
        m_pull += step;
    } else {
        m_pullFalling = true;
        m_pull -= step;
    }
}

void ModeCatapult::Ball::OnPress() {
    if (m_launched) return;
    m_pull = 0.0f;
    m_pulling = true;
    m_pullFalling = true;
    actions::PlayEffectSound(SOUND_TENSION, true);
}

void ModeCatapult::Ball::OnRelease() {
    if (m_pulling) {
        // The aim point lies 2 * pull pixels from the ball along the aim; the offset is taken in world units
        // (y up) straight away, so a throw without tension gives exactly no push.
        const float a = DegToRad(m_aim);
        const float speed = m_owner.GetTuning().throwSpeed * m_pull;
        const b2Vec2 velocity(speed * std::cos(a), speed * std::sin(a));
        if (m_body) {
            const b2Vec2 impulse = m_body->GetMass() * velocity;
            m_body->ApplyLinearImpulse(impulse, m_body->GetPosition(), true);
        }
        m_launched = true;
        actions::StopEffectSound(SOUND_TENSION);
        actions::PlayEffectSound(SOUND_THROWS[RandomInt(0, 1) == 0 ? 0 : 1], false);
    }
    m_pulling = false;
}

void ModeCatapult::Ball::Reset() {
    m_pull = 0.0f;
    m_aim = 0.0f;
    m_launched = false;
    m_scale = m_desc.scaleStart;
    m_pos = m_startPos;
    m_world.DestroyBody(m_body);
    MakeBody();
}

bool ModeCatapult::Ball::IsResting() const {
    if (!m_body) return true;
    const b2Vec2 v = m_body->GetLinearVelocity();
    return std::fabs(v.x) < RESTING_SPEED && std::fabs(v.y) < RESTING_SPEED;
}

void ModeCatapult::Ball::Render() {
    if (!m_sprite || !m_owner.InBounds(m_pos)) return;
    const float speedX = m_body ? m_body->GetLinearVelocity().x : 0.0f;
    if (!m_launched && speedX < ARROW_SPEED_X && m_arrowSprite)
        m_arrowSprite->RenderEx(m_pos.x, m_pos.y, -DegToRad(m_aim), m_pull / PULL_HIGH + 0.5f);
    m_sprite->RenderEx(m_pos.x, m_pos.y, 0.0f, m_scale);
}

// ---------------------------------------------------------------------------------------------------------------
// Basket
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::Basket::Basket(ModeCatapult& owner, PhysicsWorld& world, ResourceManager* resources,
                             const ObjectDesc& desc, std::optional<float> ropeThickness)
    : m_owner(owner), m_world(world), m_pos(desc.pos), m_angle(desc.angle), m_desc(desc), m_sinkFrom(desc.pos),
      m_sinkTo(desc.pos.x, SUNK_Y) {
    m_sprite = SpriteOrRectangle(resources, desc.spriteName, FALLBACK_SIZE, FALLBACK_SIZE, m_ownedSprite);
    m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->width * 0.5f);
    m_radius = m_sprite->width * 0.5f * desc.scaleFinal;
    // The rope ends at the basket's top point, turned with the basket (counter-clockwise on screen).
    Vector2 top(m_pos.x, m_pos.y - m_radius);
    top.RotateAround(-DegToRad(m_angle), m_pos);
    m_rope = std::make_unique<Rope>(RopeSprite(resources, desc.dekorName), Vector2(m_pos.x, owner.RopeTop(m_pos.y)),
                                    top, ropeThickness);
    MakeBody();
}

ModeCatapult::Basket::~Basket() { m_world.DestroyBody(m_body); }

void ModeCatapult::Basket::MakeBody() {
    m_body = m_world.CreateBody(b2_staticBody, ScreenToWorld(Vector2(m_pos.x, m_pos.y + m_desc.delta)),
                                DegToRad(m_angle));
    // The right wall goes last: a sunk basket loses it.
    m_world.AddBox(m_body, CUP_BOTTOM_HALF, CUP_MATERIAL);
    m_world.AddBox(m_body, CUP_WALL_HALF, CUP_MATERIAL, CUP_LEFT_CENTRE, CUP_WALL_LEAN);
    m_world.AddBox(m_body, CUP_WALL_HALF, CUP_MATERIAL, CUP_RIGHT_CENTRE, -CUP_WALL_LEAN);
}

bool ModeCatapult::Basket::BallRestsInside() const {
    const Ball& ball = m_owner.GetBall();
    return (ball.GetPos() - m_pos).Length() < m_radius && ball.IsResting();
}

void ModeCatapult::Basket::Update(float dt) {
    switch (m_state) {
    case State::HANGING:
        if (!BallRestsInside()) break;
        m_wasHit = true;
        m_owner.GetBall().Reset();
        m_owner.RestartTrail();
        m_owner.GetMeshok().Move(m_desc.allTime);
        m_sinkDuration = m_desc.allTime;
        m_sinkFrom = m_pos;
        m_sinkTo = Vector2(m_pos.x, SUNK_Y);
        m_state = State::SINKING;
        actions::PlayEffectSound(SOUND_HIT, false);
        break;
    case State::SINKING:
        // The end is tested first, so a sinking time of 0 or less ends at once.
        if (m_sinkTime < m_sinkDuration) {
            MoveTo(Lerp(m_sinkFrom, m_sinkTo, m_sinkTime / m_sinkDuration));
            m_sinkTime += dt;
        } else {
            MoveTo(m_sinkTo);
            m_state = State::GONE;
            if (m_body) m_world.DestroyFixture(m_body->GetFixtureList()); // the right wall, added last
        }
        break;
    case State::GONE:
        if (!BallRestsInside()) break;
        m_owner.GetBall().Reset();
        m_owner.RestartTrail();
        break;
    }
}

void ModeCatapult::Basket::MoveTo(const Vector2& pos) {
    const Vector2 offset = pos - m_pos;
    m_pos = pos;
    m_rope->MoveBottom(offset);
    if (m_body)
        m_world.PlaceBody(m_body, m_body->GetPosition() + b2Vec2(offset.x, -offset.y), m_body->GetAngle());
}

void ModeCatapult::Basket::MoveBy(const Vector2& offset) {
    m_desc.pos += offset;
    MoveTo(m_pos + offset);
}

bool ModeCatapult::Basket::EditContains(const Vector2& point) const {
    Rect square;
    square.SetCentreSize(m_pos, m_radius, m_radius);
    return square.TestPoint(point);
}

float ModeCatapult::Basket::ShownHeight() const {
    const float height = m_sprite->height;
    const std::optional<Rect>& frame = m_owner.GetTuning().bounds;
    if (!frame) return height;
    const float scale = m_desc.scaleFinal;
    const float left = m_pos.x - m_sprite->hotX * scale, right = left + m_sprite->width * scale;
    const float top = m_pos.y - BASKET_DRAW_RAISE - m_sprite->hotY * scale;
    if (!m_owner.InBounds(Vector2(left, top)) || !m_owner.InBounds(Vector2(right, top))) return 0.0f;
    // The picture turned by r about its hot spot: a point (x, y) from the hot spot lands y cos r + x sin r lower.
    const float r = -DegToRad(m_angle);
    const float cosR = std::cos(r), sinR = std::sin(r);
    if (!(cosR * scale > 0.0f)) // upside down or of no size: shown whole while its box lies in the frame
        return m_owner.InBounds(Vector2(right, top + height * scale)) ? height : 0.0f;
    const float lowestSide = scale * std::max(-m_sprite->hotX * sinR, (m_sprite->width - m_sprite->hotX) * sinR);
    const float room = frame->y2 - (m_pos.y - BASKET_DRAW_RAISE) - lowestSide;
    return std::clamp(m_sprite->hotY + room / (scale * cosR), 0.0f, height);
}

void ModeCatapult::Basket::Render() {
    if (!m_sprite) {
        m_rope->Render(); // a basket with no picture still shows where it hangs
        return;
    }
    // A basket sinking out of the frame goes down behind its bottom edge: the part still inside is drawn, with
    // its rope, so a scored basket is seen going down; once wholly below the edge neither is drawn.
    const float shown = ShownHeight();
    if (!(shown > 0.0f)) return;
    m_rope->Render();
    const float width = m_sprite->width, height = m_sprite->height;
    const float left = m_sprite->tx, top = m_sprite->ty;
    if (shown < height) m_sprite->SetTextureRect(left, top, width, shown, true);
    m_sprite->RenderEx(m_pos.x, m_pos.y - BASKET_DRAW_RAISE, -DegToRad(m_angle), m_desc.scaleFinal);
    if (shown < height) m_sprite->SetTextureRect(left, top, width, height, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Meshok (the sack)
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::Meshok::Meshok(ResourceManager* resources, const ObjectDesc& desc, std::optional<float> ropeThickness,
                             std::optional<float> ropeTop)
    : m_pos(desc.pos), m_from(desc.pos), m_to(desc.pos), m_delta(desc.delta), m_duration(desc.allTime),
      m_desc(desc) {
    m_sprite = SpriteOrRectangle(resources, desc.spriteName, FALLBACK_SIZE, FALLBACK_SIZE, m_ownedSprite);
    m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->height * 0.5f);
    const Vector2 top(m_pos.x, m_pos.y - m_sprite->height * 0.5f * desc.scaleStart);
    const Vector2 ropeStart(m_pos.x, ropeTop.value_or(m_pos.y - ROPE_REACH));
    m_rope = std::make_unique<Rope>(RopeSprite(resources, desc.dekorName), ropeStart, top, ropeThickness);
}

ModeCatapult::Meshok::~Meshok() = default;

void ModeCatapult::Meshok::Move(float time) {
    m_from = m_pos;
    m_to = Vector2(m_pos.x, m_pos.y - m_delta);
    m_time = 0.0f;
    m_duration = time;
    m_moving = true;
    actions::PlayEffectSound(SOUND_SACK, true);
}

void ModeCatapult::Meshok::Update(float dt) {
    if (!m_moving) return;
    // The end is tested first, so a shift of 0 seconds or less ends at once.
    if (m_time < m_duration) {
        MoveTo(Lerp(m_from, m_to, m_time / m_duration));
        m_time += dt;
    } else {
        MoveTo(m_to);
        m_moving = false;
        actions::StopEffectSound(SOUND_SACK);
    }
}

void ModeCatapult::Meshok::MoveTo(const Vector2& pos) {
    m_rope->MoveBottom(pos - m_pos);
    m_pos = pos;
}

void ModeCatapult::Meshok::Render() {
    m_rope->Render();
    if (m_sprite) m_sprite->RenderEx(m_pos.x, m_pos.y, 0.0f, m_desc.scaleStart);
}

// ---------------------------------------------------------------------------------------------------------------
// Trail
// ---------------------------------------------------------------------------------------------------------------

ModeCatapult::Trail::Trail(const Ball* ball, Sprite* point)
    : m_ball(ball), m_sprite(point), m_last(ball ? ball->GetPos() : Vector2()) {}

void ModeCatapult::Trail::Update() {
    if (!m_ball) return;
    const Vector2 step = m_ball->GetPos() - m_last;
    if (step.Dot(step) > m_minSpacingSquared) {
        m_last = m_ball->GetPos();
        m_points.push_back(m_last);
    }
}

void ModeCatapult::Trail::Restart(const Vector2& at) {
    m_points.clear();
    m_last = at;
}

void ModeCatapult::Trail::Render(const ModeCatapult& owner) {
    if (!m_sprite) return;
    for (const Vector2& point : m_points)
        if (owner.InBounds(point)) m_sprite->RenderEx(point.x, point.y, 0.0f, TRAIL_POINT_SCALE);
}

} // namespace minigames
