/*
 * Drives one run of the train. Start puts it in the start tile and sends it half a tile to the
 * border of its first open side. When a segment ends, Advance checks the next tile and either sets
 * up the path across it or calls Crash. A finish tile gets a last half-tile run to its centre,
 * after which the owner is marked solved. A crash plays the explosion for one second, after which
 * Update returns true. The particle copy made in the constructor follows the train until it is
 * deleted or released.
 */
#include "minigames/train/Train.h"

#include "actions/Actions.h"
#include "common/MathUtil.h"
#include "media/Animation.h"
#include "media/MP_Emitter.h"
#include "media/MP_Manager.h"
#include "media/ResourceManager.h"
#include "media/Sprite.h"
#include "minigames/train/TrainGame.h"
#include "minigames/train/TrainSquare.h"
#include "platform/particles/Magic.h"

namespace minigames {

namespace {

constexpr int EMITTER_UPDATING = 1;
constexpr int EMITTER_INTERRUPTED = 2;
constexpr int LOOP_EFFECT = 1;
constexpr float CRASH_SECONDS = 1.0f;
// The tile time stops shrinking once it is at or below this.
constexpr float FASTEST_TILE_SECONDS = 0.5f;

// A negative id, as held when there is no copy, yields null without asking the manager.
MP_Emitter* FindEmitter(int id) { return id >= 0 ? MP_Manager::GetInstance().GetEmitter(id) : nullptr; }

} // namespace

Train::Train(ModeTrain& owner)
    : m_owner(owner), m_tileSeconds(owner.GetTrainTime()), m_tileSecondsDelta(owner.GetTrainTimeDelta()) {
    ResourceManager* resources = owner.GetResources();
    if (resources && !owner.GetTrainName().empty()) {
        if (const Sprite* source = resources->GetSprite(owner.GetTrainName().c_str())) {
            // Copied so that moving the hot spot to the centre for rotation leaves the resource
            // manager's sprite untouched. Example: square size 100 on a 200-wide picture draws at
            // scale 0.5.
            m_sprite = std::make_unique<Sprite>(*source);
            m_sprite->SetHotSpot(m_sprite->width * 0.5f, m_sprite->height * 0.5f);
            if (m_sprite->width > 0.0f) m_scale = owner.GetSquareSize() / m_sprite->width;
        }
        m_explosion = resources->GetAnimation("explo");
    }
    if (!owner.GetEffectName().empty()) {
        MP_Manager& particles = MP_Manager::GetInstance();
        if (MP_Emitter* source = particles.GetEmitterByName(owner.GetEffectName().c_str())) {
            const int id = particles.DuplicateEmitter(source->GetId());
            if (MP_Emitter* copy = id > 0 ? particles.GetEmitter(id) : nullptr) {
                Magic_SetLoopMode(copy->GetEmitter(), LOOP_EFFECT);
                copy->SetPosition(m_pos);
                copy->SetState(EMITTER_UPDATING);
                m_emitter = id;
            }
        }
    }
}

Train::~Train() {
    actions::StopEffectSound(m_owner.GetSoundGoLoop());
    // Nobody draws a copy that was not handed over, so it goes with the train.
    if (m_emitter >= 0) MP_Manager::GetInstance().DeleteEmitter(m_emitter);
}

int Train::ReleaseEmitter() {
    if (MP_Emitter* emitter = FindEmitter(m_emitter)) emitter->SetState(EMITTER_INTERRUPTED);
    const int id = m_emitter;
    // Clearing the id keeps the destructor from deleting the copy that now belongs to the caller.
    m_emitter = -1;
    return id;
}

// ---------------------------------------------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------------------------------------------

void Train::Start(TrainSquare& start) {
    const TrainSquareInfo& info = start.GetInfo();
    int side = -1;
    for (int d = TRAIN_UP; d <= TRAIN_LEFT && side < 0; ++d)
        if (start.IsOpen(d)) side = d;
    if (side < 0) return; // a tile without an opening sends the train nowhere: it stays idle

    m_current = info.index;
    m_from = info.pos;
    // The first segment ends half a tile away, on the middle of the start tile's border, so it
    // gets half the tile time.
    m_to = info.pos + TrainDirectionStep(side) * (info.size * 0.5f);
    m_pos = m_from;
    m_duration = m_tileSeconds * 0.5f;
    m_t = 0.0f;
    m_motion = MOTION_STRAIGHT;
    m_direction = side;
    m_angle = (side == TRAIN_UP || side == TRAIN_DOWN) ? 90.0f : 0.0f;
    m_next = m_owner.GetNeighbour(start, side);
    // The train is inside the start tile until it enters the next one, so the player cannot turn it meanwhile.
    start.SetOccupied(true);
    if (MP_Emitter* emitter = FindEmitter(m_emitter)) emitter->SetPosition(m_pos);
    actions::PlayEffectSound(m_owner.GetSoundGoLoop(), true);
}

bool Train::Update(float dt) {
    if (!IsStarted()) return false;
    if (MP_Emitter* emitter = FindEmitter(m_emitter)) emitter->SetPosition(m_pos);
    switch (m_motion) {
    case MOTION_STRAIGHT:
        UpdateStraight(dt);
        return false;
    case MOTION_CURVE:
        UpdateCurve(dt);
        return false;
    case MOTION_CRASHED:
        // The explosion runs for CRASH_SECONDS; after that every call returns true until the owner
        // replaces the train.
        if (m_t < m_duration) {
            if (m_explosion) m_explosion->Update(dt);
            m_t += dt;
            return false;
        }
        return true;
    }
    return false;
}

void Train::UpdateStraight(float dt) {
    if (m_t < m_duration) {
        const float f = m_t / m_duration;
        m_pos = m_from * (1.0f - f) + m_to * f;
        m_t += dt;
        return;
    }
    m_pos = m_to; // the segment ends exactly at its end point, the finish centre included
    // After arrival the time stays used up, so each later frame comes back to this branch.
    if (m_arrived) {
        m_owner.SetSolved();
        actions::StopEffectSound(m_owner.GetSoundGoLoop());
    } else {
        Advance();
    }
}

void Train::UpdateCurve(float dt) {
    if (m_t < m_duration) {
        // The position turns about the pivot by only the difference from the angle already
        // reached, so the turns add up. Example: 0 to 90 degrees over 1 s at dt 0.25 turns by 0,
        // 22.5, 22.5, 22.5, then the remaining 22.5 below.
        const float angle = m_angleFrom + (m_angleTo - m_angleFrom) * (m_t / m_duration);
        m_t += dt;
        m_pos.RotateAround(DegToRad(angle - m_angle), m_pivot);
        m_angle = angle;
        return;
    }
    // The rest of the turn, so the train leaves the curve exactly in the middle of its exit side.
    m_pos.RotateAround(DegToRad(m_angleTo - m_angle), m_pivot);
    m_angle = m_angleTo;
    Advance();
}

void Train::Advance() {
    TrainSquare* entered = m_next;
    if (!entered) return Crash();
    const TrainSquareInfo& info = entered->GetInfo();
    // The start tile, any non-track type and a tile still rotating all stop the train.
    if (info.type == TRAIN_TILE_START || !IsTrainTrackType(info.type) || info.rotating) return Crash();

    // Looked up before m_current moves on, so the tile being left can be freed at the end.
    TrainSquare* leaving = m_owner.GetSquare(m_current);
    m_current = info.index;
    const int entrySide = OppositeTrainDirection(m_direction);
    if (!entered->IsOpen(entrySide)) return Crash();

    const float half = info.size * 0.5f;
    // The point where the train crosses into the tile: half a tile back from its centre against
    // the heading.
    const Vector2 entry = info.pos - TrainDirectionStep(m_direction) * half;
    if (info.type == TRAIN_TILE_FINISH) {
        // The last half tile, into the centre. Nothing else changes: the tiles keep their occupied marks.
        m_from = m_pos;
        m_to = info.pos;
        m_duration = m_tileSeconds * 0.5f;
        m_t = 0.0f;
        m_motion = MOTION_STRAIGHT;
        m_arrived = true;
        return;
    }
    if (info.type == TRAIN_TILE_STRAIGHT) {
        m_from = entry;
        m_to = entry + TrainDirectionStep(m_direction) * info.size;
        m_motion = MOTION_STRAIGHT;
    } else {
        int exitSide = -1;
        // The exit is the first open side other than the entry; a curve with no second opening
        // crashes.
        for (int d = TRAIN_UP; d <= TRAIN_LEFT && exitSide < 0; ++d)
            if (d != entrySide && entered->IsOpen(d)) exitSide = d;
        if (exitSide < 0) return Crash();
        // An exit one side on from the heading, modulo 4, counts as clockwise and adds 90 degrees;
        // any other exit subtracts 90.
        const bool clockwise = exitSide == (m_direction + 1) % 4;
        m_pos = entry;
        m_pivot = entry + TrainDirectionStep(exitSide) * half;
        m_angleFrom = m_angle;
        m_angleTo = m_angle + (clockwise ? 90.0f : -90.0f);
        m_direction = exitSide;
        m_motion = MOTION_CURVE;
    }
    m_t = 0.0f;
    // The tile time drops by the delta on each tile entered while above 0.5 s, so it can end up to
    // one delta lower. Example: 0.6 with delta 0.2 becomes 0.4 and then stays.
    if (m_tileSeconds > FASTEST_TILE_SECONDS) m_tileSeconds -= m_tileSecondsDelta;
    m_duration = m_tileSeconds;
    entered->SetOccupied(true);
    m_next = m_owner.GetNeighbour(*entered, m_direction);
    // The left tile is freed only after the entered one is marked, and not when both are the same
    // tile. On the first advance this frees the start tile marked in Start.
    if (leaving && leaving != entered) leaving->SetOccupied(false);
}

void Train::Crash() {
    actions::StopEffectSound(m_owner.GetSoundGoLoop());
    m_t = 0.0f;
    m_duration = CRASH_SECONDS;
    m_motion = MOTION_CRASHED;
    if (m_explosion) {
        m_explosion->SetMode(Animation::MODE_FORWARD);
        m_explosion->Play();
    }
    actions::PlayEffectSound(m_owner.GetSoundFail(), false);
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void Train::Render() {
    if (!IsStarted()) return;
    // During a crash the explosion replaces the train picture, while the particle copy is drawn in
    // every started state.
    if (m_motion != MOTION_CRASHED) {
        if (m_sprite) m_sprite->RenderEx(m_pos.x, m_pos.y, DegToRad(m_angle), m_scale);
    } else if (m_explosion) {
        m_explosion->Render(m_pos.x, m_pos.y);
    }
    if (MP_Emitter* emitter = FindEmitter(m_emitter)) emitter->Render();
}

} // namespace minigames
