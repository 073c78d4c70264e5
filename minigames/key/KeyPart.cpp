#include "minigames/key/KeyPart.h"

#include "media/Sprite.h"
#include "minigames/key/ArcMotion.h"
#include "minigames/key/KeyGame.h"
#include "minigames/PhysicsWorld.h"
#include "platform/engine/Engine.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace minigames {

namespace {

constexpr float PLACEHOLDER_WIDTH = 20.0f;
constexpr float PLACEHOLDER_HEIGHT = 200.0f;
constexpr float HIGHLIGHT_SCALE = 1.05f;

// The lift: straight down by this many heights in LIFT_TIME seconds.
constexpr float LIFT_DROP = 1.2f;
constexpr float LIFT_TIME = 0.2f;
// The flight to the head of the row. Its angle is in radians as the motion takes it (90 radians, not a right
// angle): it decides which side the path bows to.
constexpr float FLIGHT_TIME = 0.4f;
constexpr float FLIGHT_AMPLITUDE = -300.0f;
constexpr float FLIGHT_ANGLE = 90.0f;

constexpr FixtureSettings PART_FIXTURE{1.0f, 0.2f, 10.0f};

std::unique_ptr<Sprite> MakePlaceholder() {
    EngineRef engine;
    const std::uint32_t red = static_cast<std::uint32_t>(engine->Random_Int(0, 255));
    const std::uint32_t green = static_cast<std::uint32_t>(engine->Random_Int(0, 255));
    const std::uint32_t blue = static_cast<std::uint32_t>(engine->Random_Int(0, 255));
    auto sprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, PLACEHOLDER_WIDTH, PLACEHOLDER_HEIGHT);
    sprite->SetColor(0xFF000000u | red << 16 | green << 8 | blue);
    return sprite;
}

} // namespace

KeyPart::KeyPart(ModeKey& ownerKind, PhysicsWorld& physics, const std::string& partName, Sprite* picture,
                 const Vector2& position, int placeNumber, int targetNumber)
    : pos(position), owner(&ownerKind), world(&physics), name(partName), number(placeNumber), target(targetNumber) {
    if (!picture) {
        m_placeholder = MakePlaceholder();
        picture = m_placeholder.get();
    }
    sprite = picture;
    size = Vector2(sprite->GetWidth(), sprite->GetHeight());
    sprite->SetHotSpot(size.x * 0.5f, size.y * 0.5f);

    body = world->CreateBody(b2_dynamicBody, ScreenToWorld(pos), 0.0f, true);
    if (body) {
        world->AddBox(body, b2Vec2(size.x * 0.5f, size.y * 0.5f), PART_FIXTURE);
        SetBodyObject(body, this);
    }
}

// The body is the world's: the world frees it with itself.
KeyPart::~KeyPart() = default;

int KeyPart::MotionTag() const { return motion ? motion->GetTag() : -1; }

void KeyPart::Lift() {
    if (motion) return;
    const Vector2 below(pos.x, pos.y + LIFT_DROP * size.y);
    motion = std::make_unique<ArcMotion>(pos, below, LIFT_TIME, 0.0f, 0.0f, TAG_LIFT);
    if (body) body->SetEnabled(false);
}

void KeyPart::Wake() {
    if (body) body->SetAwake(true);
}

void KeyPart::Update(float dt) {
    if (!motion) {
        if (body) pos = WorldToScreen(body->GetPosition());
    } else if (motion->Update(dt, pos)) {
        EndMotion();
    }
    highlighted = false;
}

void KeyPart::EndMotion() {
    world->PlaceBody(body, ScreenToWorld(pos), 0.0f);
    if (motion->GetTag() == TAG_LIFT) {
        // Out of the row: the others close the gap while the part flies to the head.
        owner->WakeParts(this);
        motion = std::make_unique<ArcMotion>(pos, owner->LandingPoint(*this), FLIGHT_TIME, FLIGHT_AMPLITUDE,
                                             FLIGHT_ANGLE, TAG_FLIGHT);
        return;
    }
    if (body) body->SetEnabled(true);
    owner->WakeParts(nullptr);
    motion.reset();
}

void KeyPart::Render() const {
    if (sprite) sprite->RenderEx(pos.x, pos.y, 0.0f, highlighted ? HIGHLIGHT_SCALE : 1.0f);
}

} // namespace minigames
