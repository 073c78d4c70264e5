/*
 * Runs one scene-change effect chosen by kind. The constructor builds the fade sprite for kind 0
 * and three render targets for every kind, and Snapshot draws the old scene into those targets for
 * kinds 1 and 2. Each frame, Update advances the shared elapsed clock and the kind's own state,
 * and Render draws the result. Update reports the end once elapsed reaches the duration; only the
 * black fade sets switchNow, at its midpoint.
 */
#include "scene/SceneTransition.h"

#include "luaVM/LuaReaders.h"
#include "media/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float SCREEN_W = 1024.0f;
constexpr float SCREEN_H = 768.0f;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

// Alpha is clamped to 0..1 first, so a ratio past the end of a span draws fully opaque: elapsed
// 0.35 over half 0.3 gives 1.
std::uint32_t BlackWithAlpha(float alpha) {
    return ColorRGB(0, 0, 0, std::clamp(alpha, 0.0f, 1.0f)).GetHWColor();
}
std::uint32_t WhiteWithAlpha(float alpha) {
    return ColorRGB(1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)).GetHWColor();
}
} // namespace

// Reads into a local copy and assigns it only when every field succeeds, so a half-read table
// never reaches out. The assignment replaces all of out, so out.shift becomes the default 0.
bool LuaToFaderSettings(lua_State* state, FaderSettingsDesc& out) {
    if (!IsLuaTable(state, -1)) return false;
    FaderSettingsDesc desc;
    const bool ok = GetLuaField(state, -1, "scaleEnd1", desc.scaleEnd1) &&
                    GetLuaField(state, -1, "scaleEnd2", desc.scaleEnd2) &&
                    GetLuaField(state, -1, "scaleEnd3", desc.scaleEnd3) && GetLuaField(state, -1, "len", desc.len) &&
                    GetLuaField(state, -1, "faze", desc.faze) && GetLuaField(state, -1, "allTime", desc.allTime) &&
                    GetLuaField(state, -1, "delayColor", desc.delayColor) &&
                    GetLuaField(state, -1, "delay", desc.delay);
    if (ok) out = desc;
    return ok;
}

SceneTransition::SceneTransition(float duration, int kind) : m_duration(duration), m_kind(kind) {
    // Any other kind is stored as 0, so later switches see only three kinds. Only the black fade
    // builds a sprite here; the other kinds get theirs in Snapshot.
    if (m_kind != SNAPSHOT_FADE && m_kind != LAYERED_ZOOM) {
        m_kind = FADE_BLACK;
        // Drawn without a texture: a black full-screen layer whose opacity follows the fade.
        m_fadeSprite = std::make_unique<Sprite>(0, 0.0f, 0.0f, 1024.0f, 1024.0f);
        m_fadeSprite->SetColor(0x00000000u);
        m_fadeSprite->SetBlendMode(BLEND_ALPHABLEND);
    }
    m_targets[0] = m_engine->Target_Create(1024, 768, false);
    m_targets[1] = m_engine->Target_CreateScreen(1024, 768, false);
    m_targets[2] = m_engine->Target_CreateScreen(1024, 768, false);
}

SceneTransition::~SceneTransition() {
    for (HTARGET target : m_targets)
        if (target) m_engine->Target_Free(target);
}

void SceneTransition::SetFaderSettings(const FaderSettingsDesc& settings) {
    m_endScales = {settings.scaleEnd1, settings.scaleEnd2, settings.scaleEnd3};
    m_bobAmplitude = settings.len;
    m_bobFrequency = settings.faze;
    m_duration = settings.allTime;
    m_bobDelay = settings.delay;
    // Only layer 0 travels sideways: a shift of 40 moves it from x 512 to 552 over the transition.
    m_firstEnd.x = m_firstStart.x + settings.shift;
    m_fadeDelay = settings.delayColor;
}

void SceneTransition::Snapshot(const std::function<void()>& renderScene,
                               const std::function<void(int)>& renderShowType) {
    if (m_kind == SNAPSHOT_FADE) {
        if (m_engine->Gfx_BeginScene(m_targets[0])) {
            m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
            if (renderScene) renderScene();
            m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
            m_engine->Gfx_EndScene();
        }
        m_snapshotSprite =
            std::make_unique<Sprite>(m_engine->Target_GetTexture(m_targets[0]), 0.0f, 0.0f, SCREEN_W, SCREEN_H);
    } else if (m_kind == LAYERED_ZOOM) {
        // Each show type goes to its own target, and targets 1 and 2 are cleared first. The hot
        // spot at the screen centre makes RenderEx scale each layer about its middle at (512,
        // 384).
        for (int i = 0; i < 3; ++i) {
            if (m_engine->Gfx_BeginScene(m_targets[i])) {
                if (i > 0) m_engine->Gfx_Clear(0);
                m_engine->System_SetStateBool(HGE_RENDERTARGET, true);
                if (renderShowType) renderShowType(i);
                m_engine->System_SetStateBool(HGE_RENDERTARGET, false);
                m_engine->Gfx_EndScene();
            }
            m_layerSprites[i] =
                std::make_unique<Sprite>(m_engine->Target_GetTexture(m_targets[i]), 0.0f, 0.0f, SCREEN_W, SCREEN_H);
            m_layerSprites[i]->SetHotSpot(SCREEN_W / 2, SCREEN_H / 2);
        }
    }
}

bool SceneTransition::Update(float dt, bool& switchNow) {
    switchNow = false;
    switch (m_kind) {
    case SNAPSHOT_FADE: return UpdateSnapshot(dt);
    case LAYERED_ZOOM: return UpdateZoom(dt);
    default: return UpdateFade(dt, switchNow);
    }
}

bool SceneTransition::UpdateFade(float dt, bool& switchNow) {
    if (m_elapsed >= m_duration) return true;
    const float half = m_duration * 0.5f;
    // wasBlack is read before this update's colour is set, so the switch comes on the update after
    // the sprite first reached full alpha. With duration 0.6 (half 0.3), elapsed 0.15 draws alpha
    // 0.5. Past 0.3 the clamp gives full black, and the next update sets switchNow and pulls
    // elapsed back to exactly 0.3.
    bool wasBlack = false;
    if (!m_switched) {
        wasBlack = (m_fadeSprite->GetColor(0) >> 24) >= 0xFF;
        m_fadeSprite->SetColor(BlackWithAlpha(m_elapsed / half));
    } else {
        // The second half counts down from full black with a truncated alpha byte.
        const float rest = std::clamp(1.0f - (m_elapsed - half) / half, 0.0f, 1.0f);
        // With half 0.3, elapsed 0.45 gives rest 0.5 and alpha byte 127, with no colour bits
        // (black).
        const auto alphaByte = static_cast<std::uint32_t>(255.0f * rest);
        m_fadeSprite->SetColor(alphaByte << 24);
    }
    m_elapsed += dt;
    if (!m_switched && wasBlack) {
        m_switched = true;
        switchNow = true;
        m_elapsed = half;
        m_fadeSprite->SetColor(OPAQUE_BLACK);
    }
    return false;
}

bool SceneTransition::UpdateSnapshot(float dt) {
    // The snapshot is left fully transparent at the end. A duration of 0 ends on the first update
    // without dividing.
    if (m_elapsed >= m_duration) {
        if (m_snapshotSprite) m_snapshotSprite->SetColor(WhiteWithAlpha(0.0f));
        return true;
    }
    if (m_snapshotSprite) m_snapshotSprite->SetColor(WhiteWithAlpha(1.0f - m_elapsed / m_duration));
    m_elapsed += dt;
    return false;
}

bool SceneTransition::UpdateZoom(float dt) {
    if (m_elapsed >= m_duration) return true;
    // Past the finished test, elapsed < duration, so both spans below are positive.
    if (m_elapsed > m_bobDelay) {
        // The bob spans the time after its delay. With the defaults 0.4 and 0.25, the sine's
        // argument climbs from 0 towards 5 radians within 0.15 seconds, moving layer 0 vertically
        // by up to 50 pixels.
        m_layerPositions[0].y =
            m_firstStart.y - std::sin(m_bobElapsed / (m_duration - m_bobDelay) * m_bobFrequency) * m_bobAmplitude;
        m_bobElapsed += dt;
    }
    if (m_elapsed > m_fadeDelay) {
        const std::uint32_t color = WhiteWithAlpha(1.0f - m_fadeElapsed / (m_duration - m_fadeDelay));
        for (auto& sprite : m_layerSprites)
            if (sprite) sprite->SetColor(color);
        m_fadeElapsed += dt;
    }
    // Scales blend linearly over the whole duration: at k 0.5, layer 0 is at 1.15 with the default
    // end of 1.3.
    const float k = m_elapsed / m_duration;
    m_layerPositions[0].x = m_firstEnd.x * k + m_firstStart.x * (1.0f - k);
    for (int i = 0; i < 3; ++i) m_layerScales[i] = m_startScales[i] * (1.0f - k) + m_endScales[i] * k;
    m_elapsed += dt;
    return false;
}

void SceneTransition::Render() {
    switch (m_kind) {
    case SNAPSHOT_FADE:
        if (m_snapshotSprite) {
            // The target's texture is fetched again on each frame instead of keeping the one from
            // Snapshot.
            m_snapshotSprite->SetTexture(m_engine->Target_GetTexture(m_targets[0]));
            m_snapshotSprite->Render(0.0f, 0.0f);
        }
        break;
    case LAYERED_ZOOM:
        for (int i = 0; i < 3; ++i) {
            if (!m_layerSprites[i]) continue;
            m_layerSprites[i]->SetTexture(m_engine->Target_GetTexture(m_targets[i]));
            m_layerSprites[i]->RenderEx(m_layerPositions[i].x, m_layerPositions[i].y, 0.0f, m_layerScales[i].x,
                                        m_layerScales[i].y);
        }
        break;
    default: m_fadeSprite->Render(0.0f, 0.0f); break;
    }
}

std::uint32_t SceneTransition::GetFadeColor() const {
    // Kinds 1 and 2 have no fade sprite and give 0.
    return m_fadeSprite ? m_fadeSprite->GetColor(0) : 0u;
}
